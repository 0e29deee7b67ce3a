// The DirTree: the scan, the tree file and its place, changes by commands.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "../support/browse_fixture.h"
#include "core/paths.h"
#include "tree/nodepath.h"
#include "tree/scan.h"
#include "tree/treecheck.h"
#include "../support/file_bytes.h"

namespace zol::test {
namespace {

class TreeModelTest : public BrowseTest {
 protected:
  // Directory names of the current directory in the order the search gives them.
  static std::vector<std::string> DirOrder(const char* pattern) {
    std::vector<std::string> out;
    platform::DosDta dta{};
    for (int r = platform::DosFindFirst(pattern, 0x17, &dta); r == 0; r = platform::DosFindNext(&dta))
      if ((dta.attr & 0x10) && dta.name[0] != '.') out.push_back(dta.name);
    return out;
  }
  std::string TreeFileBytes(const char* dosName = "\\__TREE__.ZOL") const {
    std::string host;
    EXPECT_EQ(platform::DosWorkFileHostPath(2, dosName, &host), 0);
    return zol::test::ReadFileBytes(host);
  }
  void WriteTreeFile(const std::string& bytes) const {
    uint16_t h = 0;
    ASSERT_EQ(platform::DosCreate("\\__TREE__.ZOL", 0, &h), 0);
    uint16_t done = 0;
    platform::DosWrite(h, bytes.data(), uint16_t(bytes.size()), &done);
    platform::DosClose(h);
  }
  static std::string Node(int16_t parent, const char* name) {
    std::string n(16, '\0');
    n[0] = char(parent & 0xFF);
    n[1] = char((parent >> 8) & 0xFF);
    std::memcpy(&n[2], name, std::strlen(name));
    return n;
  }
  static std::string Path(int16_t node) {
    char out[kNodePathSize];
    NodePath(node, out);
    return out;
  }
  // The directories of a node as the search gives them.
  static std::vector<std::string> ChildrenOnDisk(int16_t node) {
    std::string pattern = Path(node);
    pattern += pattern == "\\" ? "*.*" : "\\*.*";
    return DirOrder(pattern.c_str());
  }
  // The tree's children of a node, in array order.
  static std::vector<std::string> ChildrenInTree(int16_t node) {
    std::vector<std::string> out;
    for (int16_t i = 0; i < g_TreeCount; ++i)
      if (NodeAt(i).parent == node) out.push_back(NodeAt(i).name);
    return out;
  }
  // Pre-order (each node follows its parent's subtree so far: its parent is
  // the node before it or one of that node's ancestors), and every node's
  // children in the order of its directory, whichever of them were kept.
  static void ExpectPreOrderInDirectoryOrder() {
    ASSERT_TRUE(TreeIsSound(TreeNodes(), g_TreeCount));
    for (int16_t i = 1; i < g_TreeCount; ++i) {
      int16_t a = int16_t(i - 1);
      while (a != kRootNode && a != NodeAt(i).parent) a = NodeAt(a).parent;
      EXPECT_EQ(a, NodeAt(i).parent) << "node " << i << " " << Path(i) << " breaks the pre-order";
    }
    for (int16_t node = kRootNode; node < g_TreeCount; ++node) {
      const std::vector<std::string> kept = ChildrenInTree(node);
      std::vector<std::string> disk;
      for (const std::string& d : ChildrenOnDisk(node))
        if (std::find(kept.begin(), kept.end(), d) != kept.end()) disk.push_back(d);
      EXPECT_EQ(kept, disk) << "children of " << Path(node);
    }
  }
  static std::set<std::string> TreePaths() {
    std::set<std::string> out;
    for (int16_t i = 0; i < g_TreeCount; ++i) out.insert(Path(i));
    return out;
  }
};

TEST_F(TreeModelTest, ThreeDirectoriesMakeAFiftyByteTreeFile) {
  MakeDir("BIN/SUB");
  MakeDir("DOC");
  const std::vector<std::string> top = DirOrder("*.*");
  ASSERT_EQ(RebuildTree(kTreePane, kRebuildForced), -1);
  ASSERT_EQ(g_TreeCount, 3);
  // Siblings in the order of the search, each followed by its subtree.
  std::string expected;
  for (const std::string& d : top) {
    const int16_t self = int16_t(expected.size() / 16);
    expected += Node(-1, d.c_str());
    if (d == "BIN") expected += Node(self, "SUB");
  }
  expected += std::string(2, '\0');
  EXPECT_EQ(TreeFileBytes(), expected);
  EXPECT_EQ(TreeFileBytes().size(), 50u);

  const int16_t bin = top[0] == "BIN" ? 0 : 1;
  EXPECT_EQ(Path(int16_t(bin + 1)), "\\BIN\\SUB");
  EXPECT_EQ(Path(-1), "\\");
  EXPECT_EQ(ChangeToNode(int16_t(bin + 1)), 0);
  char here[kPathSize];
  ReadCurrentPath(here);
  EXPECT_STREQ(here, "C:\\BIN\\SUB");
}

TEST_F(TreeModelTest, ALoadedFileIsTheTree) {
  // 95h 5Ch: a double-byte name whose trail byte is the backslash.
  WriteTreeFile(Node(-1, "BIN") + Node(0, "SUB") + Node(-1, "DOC") + Node(2, "\x95\x5C") + std::string(2, '\0'));
  ASSERT_EQ(LoadTree(), kTreeLoaded);
  ASSERT_EQ(g_TreeCount, 4);
  EXPECT_STREQ(NodeAt(1).name, "SUB");
  EXPECT_EQ(NodeAt(1).parent, 0);
  EXPECT_EQ(Path(3), "\\DOC\\\x95\x5C");
  EXPECT_TRUE(TreeLoaded());
}

TEST_F(TreeModelTest, ATreeFileThatBreaksTheInvariantsIsScannedAgain) {
  MakeDir("REAL");
  const std::string bad[] = {
      Node(-1, "BIN") + Node(1, "SELF") + std::string(2, '\0'),   // its own parent
      Node(-1, "BIN") + Node(5, "AHEAD") + std::string(2, '\0'),  // beyond the count
      Node(-3, "BIN") + std::string(2, '\0'),                     // below -1
      Node(-1, "") + std::string(2, '\0'),                        // no name
      // Names that would lead elsewhere on the drive.
      Node(-1, "BIN\\ETC") + std::string(2, '\0'),
      Node(-1, "..") + std::string(2, '\0'),
      Node(-1, ".") + std::string(2, '\0'),
      Node(-1, "A/B") + std::string(2, '\0'),
      Node(-1, "ABCDEFGHIJKLM") + std::string(2, '\0'),  // no end within its 13 bytes
      Node(-1, "C:") + std::string(2, '\0'),
      Node(-1, "*.*") + std::string(2, '\0'),
      Node(-1, "AB\x95") + Node(0, "C") + std::string(2, '\0'),  // "\AB\x95\C" is one name
  };
  for (const std::string& bytes : bad) {
    WriteTreeFile(bytes);
    MarkTreeNotLoaded();
    ASSERT_EQ(LoadTree(), kTreeLoaded);
    ASSERT_EQ(g_TreeCount, 1);
    EXPECT_STREQ(NodeAt(0).name, "REAL");
  }
}

TEST_F(TreeModelTest, TheEmptyTreeIsTheTwoByteFileAndCountsAsLoaded) {
  ASSERT_EQ(RebuildTree(kFilePane, kRebuildForced), -2);
  EXPECT_EQ(TreeFileBytes(), std::string(2, '\0'));
  MarkTreeNotLoaded();
  ASSERT_EQ(LoadTree(), kTreeLoaded);
  EXPECT_EQ(g_TreeCount, 0);
  EXPECT_TRUE(TreeLoaded()) << "an empty drive must not be loaded again at every re-read";
}

TEST_F(TreeModelTest, OnlyTreeMaxNodesAreReadOrScanned) {
  for (int i = 0; i < 8; ++i) MakeDir("D" + std::to_string(i) + "/SUB");
  Cfg().TreeMax = 5;
  NodeAt(5).parent = 0x1234;  // just past the array as the settings size it
  RebuildTree(kTreePane, kRebuildScanOnly);
  EXPECT_EQ(g_TreeCount, 5);
  EXPECT_TRUE(ScanWasCut());
  EXPECT_EQ(NodeAt(5).parent, 0x1234);
  EXPECT_TRUE(TreeIsSound(TreeNodes(), g_TreeCount));

  std::string bytes;
  for (int i = 0; i < 7; ++i) bytes += Node(-1, ("N" + std::to_string(i)).c_str());
  WriteTreeFile(bytes + std::string(2, '\0'));
  MarkTreeNotLoaded();
  LoadTree();
  EXPECT_EQ(g_TreeCount, 5);
  EXPECT_EQ(NodeAt(5).parent, 0x1234);
}

TEST_F(TreeModelTest, ADriveThatFitsIsThePreOrderOfItsDirectories) {
  // Plain and hidden siblings mixed on several levels, and uneven depths.
  for (const char* d : {"A/A1/A11", "A/.a2/X", "A/A3", ".h/H1/H11", ".h/H2", "B", "C/C1/C11/C111", "C/.c2"})
    MakeDir(d);
  RebuildTree(kTreePane, kRebuildScanOnly);
  EXPECT_EQ(g_TreeCount, 16);
  EXPECT_FALSE(ScanWasCut());
  ExpectPreOrderInDirectoryOrder();
  EXPECT_EQ(RowText(24, 0, 79), std::string(80, ' ')) << "no notice when the drive fits";
}

TEST_F(TreeModelTest, ACutTreeKeepsThePanelsPathThenPlainBeforeHiddenLevelByLevel) {
  // A home of sorts: a hidden cache of many directories found wherever the
  // host puts it, plain directories whose own children are plain and hidden.
  for (int i = 0; i < 20; ++i) MakeDir(".cache/C" + std::to_string(i) + "/DEEPER");
  MakeDir("DOCS/.d/IN");
  MakeDir("DOCS/D2/IN");
  MakeDir("MUSIC/.m");
  MakeDir("MUSIC/M2");
  MakeDir("WORK/X/Y");
  ASSERT_EQ(platform::DosChangeDir("C:\\WORK\\X\\Y"), 0);
  ReadCurrentPath(g_Panel.currentPath);
  Cfg().TreeMax = 8;
  RebuildTree(kTreePane, kRebuildScanOnly);
  EXPECT_TRUE(ScanWasCut());
  ASSERT_EQ(g_TreeCount, 8);
  // Level 1 whole (4), level 2's plain directories with the path's X (3),
  // then the path's Y: no hidden directory of level 2, nothing of level 3 besides.
  const std::set<std::string> expected = {"\\DOCS", "\\DOCS\\D2", "\\MUSIC", "\\MUSIC\\M2",
                                          "\\WORK", "\\WORK\\X",  "\\WORK\\X\\Y"};
  std::set<std::string> got = TreePaths();
  EXPECT_EQ(got.size(), 8u);
  for (const std::string& p : expected) EXPECT_EQ(got.count(p), 1u) << p;
  EXPECT_EQ(ChildrenInTree(kRootNode).size(), 4u) << "the hidden cache is on level 1 too";
  ExpectPreOrderInDirectoryOrder();
  const std::string notice = RowText(24, 0, 79);
  EXPECT_NE(notice.find(Sj("ツリーは8個まで (TreeMax)")), std::string::npos) << notice;

  // Exactly as many directories as the tree holds: nothing was cut.
  fs::remove_all(drive_ / ".cache");
  for (const char* d : {"DOCS/.d", "DOCS/D2/IN", "MUSIC/.m"}) fs::remove_all(drive_ / d);
  Cfg().TreeMax = 7;
  RebuildTree(kTreePane, kRebuildScanOnly);
  EXPECT_EQ(g_TreeCount, 7);
  EXPECT_FALSE(ScanWasCut());
  EXPECT_EQ(RowText(24, 0, 79), std::string(80, ' '));

  // The panel's path outweighs everything, however little room there is.
  Cfg().TreeMax = 3;
  RebuildTree(kTreePane, kRebuildScanOnly);
  EXPECT_EQ(TreePaths(), (std::set<std::string>{"\\WORK", "\\WORK\\X", "\\WORK\\X\\Y"}));
  // Less room than the path is deep: its top, and the array never overrun.
  Cfg().TreeMax = 2;
  NodeAt(2).parent = 0x1234;
  RebuildTree(kTreePane, kRebuildScanOnly);
  EXPECT_EQ(TreePaths(), (std::set<std::string>{"\\WORK", "\\WORK\\X"}));
  EXPECT_EQ(NodeAt(2).parent, 0x1234);
}

// Run twice: outside, it makes the drive and runs itself again in a user and
// mount namespace in which the kernel's proc, sysfs and devtmpfs are mounted
// on three of the drive's directories; inside, it scans that drive. Nothing
// inside removes anything: the mounts are the machine's own.
TEST_F(TreeModelTest, KernelFileSystemsAreLeavesOfTheTree) {
  if (const char* inside = std::getenv("ZOL_TEST_KERNEL_FS_DRIVE")) {
    MapDrive(2, inside);
    ASSERT_EQ(platform::DosChangeDir("C:\\"), 0);
    RebuildTree(kTreePane, kRebuildScanOnly);
    EXPECT_FALSE(ScanWasCut());
    EXPECT_EQ(TreePaths(), (std::set<std::string>{"\\DEV", "\\ETC", "\\ETC\\SUB", "\\PROC", "\\SYS"}));
    return;
  }
  if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no user namespaces here";
  for (const char* d : {"DEV", "ETC/SUB", "PROC", "SYS"}) MakeDir(d);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command =
      "ZOL_TEST_KERNEL_FS_DRIVE='" + drive_.string() + "' unshare -rm --fork sh -c '"
      "mount --rbind /proc \"$0/PROC\" && mount --rbind /sys \"$0/SYS\" && mount --rbind /dev \"$0/DEV\" && "
      "exec \"$1\" --gtest_filter=TreeModelTest.KernelFileSystemsAreLeavesOfTheTree' '" + drive_.string() + "' '" +
      self + "' 2>&1";
  std::string output;
  FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, run)) > 0;) output.append(buffer, n);
  const int status = pclose(run);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST_F(TreeModelTest, EighteenLevelsAreScannedToSeventeenAndThePanelGoesToTheRoot) {
  std::string deep, dos = "C:";
  for (int i = 1; i <= 18; ++i) {
    deep += (i > 1 ? "/L" : "L") + std::to_string(i);
    if (i <= 3) dos += "\\L" + std::to_string(i);
  }
  MakeDir(deep);
  ASSERT_EQ(platform::DosChangeDir(dos.c_str()), 0);
  ReadCurrentPath(g_Panel.currentPath);
  RebuildTree(kTreePane, kRebuildScanOnly);
  EXPECT_EQ(g_TreeCount, 17);
  EXPECT_STREQ(NodeAt(16).name, "L17");
  EXPECT_STREQ(g_Panel.currentPath, "C:\\");
  char here[kPathSize];
  ReadCurrentPath(here);
  EXPECT_STREQ(here, "C:\\");
  EXPECT_EQ(RowText(24, 0, 79), std::string(80, ' ')) << "the progress line is taken away after the scan";
}

TEST_F(TreeModelTest, ADirectoryThatCannotBeEnteredIsLeftOut) {
  // The fifth level would make a path of 67 bytes, more than MS-DOS takes:
  // scanned as if it were entered, its parent would be walked again and again.
  std::string rel;
  for (char c = 'A'; c <= 'F'; ++c) rel += std::string(rel.empty() ? "" : "/") + "ABCDEFGH." + c + "XT";
  MakeDir(rel);
  RebuildTree(kTreePane, kRebuildScanOnly);
  EXPECT_EQ(g_TreeCount, 4);
  EXPECT_TRUE(TreeIsSound(TreeNodes(), g_TreeCount));
  for (int16_t i = 1; i < g_TreeCount; ++i) EXPECT_EQ(NodeAt(i).parent, i - 1);
}

TEST_F(TreeModelTest, CommandsInsertAndSqueezeNodes) {
  WriteTreeFile(Node(-1, "BIN") + Node(0, "SUB") + Node(-1, "DOC") + std::string(2, '\0'));
  LoadTree();
  NodeAt(1).parent = kRemovedNode;
  EXPECT_EQ(SqueezeRemovedNodes(), 1);
  ASSERT_EQ(g_TreeCount, 2);
  EXPECT_EQ(NodeAt(0).parent, -1);
  EXPECT_STREQ(NodeAt(0).name, "BIN");
  EXPECT_EQ(NodeAt(1).parent, -1);
  EXPECT_STREQ(NodeAt(1).name, "DOC");

  // DOC\A and DOC\A\B, then BIN\NEW: the nodes after it follow.
  ASSERT_TRUE(InsertTreeNode(2, 1, "A"));
  ASSERT_TRUE(InsertTreeNode(3, 2, "B"));
  ASSERT_TRUE(InsertTreeNode(1, 0, "NEW"));
  ASSERT_EQ(g_TreeCount, 5);
  const int16_t parents[] = {-1, 0, -1, 2, 3};
  for (int16_t i = 0; i < 5; ++i) EXPECT_EQ(NodeAt(i).parent, parents[i]) << i;
  EXPECT_EQ(Path(4), "\\DOC\\A\\B");
  EXPECT_EQ(SubtreeEnd(2), 5);
  EXPECT_EQ(SubtreeEnd(0), 2);
  Cfg().TreeMax = 5;
  EXPECT_FALSE(InsertTreeNode(0, -1, "FULL"));
}

TEST_F(TreeModelTest, AFullTreeWithoutRoomForANewDirectoryIsNoChange) {
  WriteTreeFile(Node(-1, "BIN") + Node(-1, "DOC") + std::string(2, '\0'));
  LoadTree();
  ASSERT_EQ(g_TreeCount, 2);
  Cfg().TreeMax = 2;
  const TreeChild more[] = {{"BIN", false}, {"DOC", false}, {"NEW", false}};
  EXPECT_FALSE(FollowChildren(kRootNode, more, 3)) << "nothing could be taken in";
  EXPECT_EQ(g_TreeCount, 2);
  const TreeChild fewer[] = {{"DOC", false}, {"NEW", false}};
  EXPECT_TRUE(FollowChildren(kRootNode, fewer, 2)) << "BIN went, which makes room";
  ASSERT_EQ(g_TreeCount, 2);
  EXPECT_STREQ(NodeAt(0).name, "DOC");
  EXPECT_STREQ(NodeAt(1).name, "NEW");
}

class TreePlaceTest : public TreeModelTest {};

TEST_F(TreePlaceTest, ARootTreeFileWinsOverTreePath) {
  char path[kTreeFilePathSize];
  EXPECT_EQ(TreeFilePath(path), 0);
  EXPECT_STREQ(path, "\\__TREE__.ZOL");

  MapDrive(2, drive_, false, "WORK");
  Cfg().TreeDrive = 1u << 2;
  std::snprintf(Cfg().TreePath, kTreePathLen, "C:\\ZOL\\");
  EXPECT_EQ(TreeFilePath(path), 0);
  EXPECT_STREQ(path, "C:\\ZOL\\WORK");
  MakeFile("ZOL/WORK");
  EXPECT_EQ(TreeFilePath(path), 1);

  WriteTreeFile(std::string(2, '\0'));
  EXPECT_EQ(TreeFilePath(path), 1);
  EXPECT_STREQ(path, "\\__TREE__.ZOL");
}

TEST_F(TreePlaceTest, RemovableDrivesUseTreePathOnlyWithALabelAndBit31) {
  std::snprintf(Cfg().TreePath, kTreePathLen, "C:\\ZOL\\");
  struct Case {
    bool removable;
    const char* label;
    uint32_t treeDrive;
    const char* path;
  } cases[] = {
      {true, "", 0x80000000u, "\\__TREE__.ZOL"},           // no label: its own root
      {true, "DISK1", 0x80000000u, "C:\\ZOL\\DISK1"},
      {true, "DISK1", 0, "\\__TREE__.ZOL"},                  // removable, not selected
      {false, "DISK1", 0x80000000u, "\\__TREE__.ZOL"},       // fixed
      {false, "LONGLABEL12", 1u << 2, "C:\\ZOL\\LONGLABE.L12"},
  };
  for (const Case& c : cases) {
    MapDrive(2, drive_, c.removable, c.label);
    Cfg().TreeDrive = c.treeDrive;
    char path[kTreeFilePathSize];
    TreeFilePath(path);
    EXPECT_STREQ(path, c.path) << c.label << " " << c.removable;
  }
}

TEST_F(TreeModelTest, TheTreeCommandAsksFirst) {
  MakeDir("ONE");
  {
    KeyFeed keys({kNKey});
    EXPECT_EQ(RebuildTree(kTreePane, kRebuildAsk), 0);
  }
  EXPECT_EQ(g_TreeCount, 0);
  g_Panel.treeTop = 7;
  {
    KeyFeed keys({kYKey});
    EXPECT_EQ(RebuildTree(kTreePane, kRebuildAsk), -1);
  }
  EXPECT_EQ(g_TreeCount, 1);
  EXPECT_EQ(TreeFileBytes(), Node(-1, "ONE") + std::string(2, '\0'));
  EXPECT_EQ(g_Panel.savedTreeTop, 7);
}

}  // namespace
}  // namespace zol::test
