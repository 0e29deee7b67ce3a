// mKdir: the new node's place, refusals, a tree that does not match the disk
// and a full tree.
#include "fileops/makedir.h"

#include "command_fixture.h"

namespace zol::test {
namespace {

class MakeDirTest : public FileCommandTest {
 protected:
  struct Node {
    int16_t parent;
    std::string name;
    bool operator==(const Node&) const = default;
  };
  static std::vector<Node> Nodes() {
    std::vector<Node> out;
    for (int16_t i = 0; i < g_TreeCount; ++i) out.push_back({NodeAt(i).parent, NodeAt(i).name});
    return out;
  }
  // The tree a fresh scan of the drive gives (siblings in the directory's order).
  static std::vector<Node> Scanned() {
    const std::vector<Node> now = Nodes();
    const int16_t count = g_TreeCount;
    std::vector<DirTreeNode> keep(TreeNodes(), TreeNodes() + count);
    RebuildTree(kTreePane, kRebuildScanOnly);
    std::vector<Node> scanned = Nodes();
    std::copy(keep.begin(), keep.end(), TreeNodes());
    g_TreeCount = count;
    return scanned;
  }
  static void SetTree(const std::vector<Node>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
      std::memset(&NodeAt(int16_t(i)), 0, sizeof(DirTreeNode));
      NodeAt(int16_t(i)).parent = nodes[i].parent;
      std::memcpy(NodeAt(int16_t(i)).name, nodes[i].name.data(), nodes[i].name.size());
    }
    g_TreeCount = int16_t(nodes.size());
    MarkEmptyTreeLoaded();
  }
};

TEST_F(MakeDirTest, TheNodeGoesAfterTheSubtreeOfTheSiblingBeforeIt) {
  MakeDir("A/B/X");
  MakeDir("A/D");
  MakeDir("Z");
  Open("C:\\A");
  RebuildTree(kTreePane, kRebuildForced);  // the drive has a tree file
  WaitedKeys keys(Typing("new"));
  EXPECT_EQ(MakeDirectory(CursorNode()), kCodeReRead);
  EXPECT_TRUE(fs::is_directory(drive_ / "A/new"));
  const int16_t at = NodeNamed("NEW");
  ASSERT_GE(at, 0);
  EXPECT_EQ(NodeAt(at).parent, NodeNamed("A"));
  EXPECT_EQ(Nodes(), Scanned()) << "the same place as the directory's own order gives";
  const std::vector<Node> made = Nodes();
  MarkTreeNotLoaded();
  ASSERT_EQ(LoadTree(), kTreeLoaded);
  EXPECT_EQ(Nodes(), made) << "the tree file was saved";
}

TEST_F(MakeDirTest, WithoutATreeFileTheTreeIsReadAnew) {
  MakeDir("A");
  Open("C:\\A");
  // Every scan keeps its tree file; one that is gone (an unusable cache) is
  // not written anew by the command.
  ASSERT_EQ(platform::DosDelete("C:\\__TREE__.ZOL"), 0);
  WaitedKeys keys(Typing("new"));
  EXPECT_EQ(MakeDirectory(CursorNode()), kCodeReRead);
  EXPECT_FALSE(TreeLoaded());
}

TEST_F(MakeDirTest, ThePlaceCountsOnlyTheParentsOwnChildren) {
  // A with B (holding a D of its own) and D; E in the root.
  SetTree({{-1, "A"}, {0, "B"}, {1, "D"}, {0, "D"}, {-1, "E"}});
  struct Case {
    int16_t parent;
    const char* before;
    int16_t want;
  } cases[] = {
      {0, "", 1}, {0, "B", 3}, {0, "D", 4}, {0, "Q", -1}, {kRootNode, "A", 4}, {kRootNode, "E", 5}, {1, "D", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(NewNodePlace(c.parent, c.before), c.want) << c.parent << " " << c.before;
}

TEST_F(MakeDirTest, AnExistingOrEmptyNameChangesNothing) {
  MakeDir("A/OLD");
  Open("C:\\A");
  const std::vector<Node> before = Nodes();
  for (const auto& keys : {Typing("old"), Typing(""), std::vector<uint16_t>{kEscKey}}) {
    WaitedKeys feed(keys);
    EXPECT_EQ(MakeDirectory(CursorNode()), kCodeWait);
    EXPECT_EQ(Nodes(), before);
  }
}

TEST_F(MakeDirTest, ATreeThatDoesNotMatchTheDiskIsScannedAgain) {
  MakeDir("A");
  Open("C:\\A");
  RebuildTree(kTreePane, kRebuildForced);
  // Directories the tree does not know: whichever comes before NEW has no node.
  for (int i = 0; i < 20; ++i) MakeDir("A/D" + std::to_string(i));
  std::vector<uint16_t> keys = Typing("new");
  keys.push_back(kReturnKey);  // the message
  WaitedKeys feed(keys);
  EXPECT_EQ(MakeDirectory(CursorNode()), kCodeReRead);
  platform::DosDta dta{};
  ASSERT_EQ(platform::DosFindFirst("C:\\A\\*.*", 0x10, &dta), 0);
  while (dta.name[0] == '.') ASSERT_EQ(platform::DosFindNext(&dta), 0);
  if (std::string(dta.name) == "NEW") {
    // First in the directory's order: no sibling before it to miss.
    EXPECT_EQ(NodeAt(int16_t(NodeNamed("A") + 1)).name, std::string("NEW"));
  } else {
    EXPECT_EQ(feed.used(), keys.size()) << "the message was shown";
    EXPECT_EQ(Nodes(), Scanned());
  }
}

TEST_F(MakeDirTest, AFullTreeMakesTheDirectoryAndIsReadAnew) {
  MakeDir("A");
  MakeDir("B");
  Open("C:\\A");
  const int16_t count = g_TreeCount;
  Cfg().TreeMax = count;  // the array has room beyond: a guard record there
  DirTreeNode& guard = TreeNodes()[count];
  std::memset(&guard, 0x5A, sizeof guard);
  WaitedKeys keys(Typing("new"));
  EXPECT_EQ(MakeDirectory(CursorNode()), kCodeReRead);
  EXPECT_TRUE(fs::is_directory(drive_ / "A/new"));
  EXPECT_EQ(guard.parent, 0x5A5A);
  EXPECT_EQ(uint8_t(guard.name[0]), 0x5A);
  EXPECT_FALSE(TreeLoaded());
}

TEST_F(MakeDirTest, TheFilePaneOrACursorOffThePanelsDirectoryRings) {
  MakeDir("A");
  Open("C:\\A");
  WaitedKeys keys({});
  EXPECT_EQ(MakeDirectory(int16_t(g_TreeCount + 1)), kCodeBell);
  EXPECT_EQ(keys.used(), 0u);
}

}  // namespace
}  // namespace zol::test
