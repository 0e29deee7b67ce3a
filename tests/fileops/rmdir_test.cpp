// rmDir: the four switches, the root, links and mount points below the
// directory, and a disk error answered with abort.
#include "fileops/rmdir.h"

#include "command_fixture.h"

namespace zol::test {
namespace {

class RemoveDirTest : public FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    MakeFile("A/A1.TXT", 1);
    MakeFile("A/B/B1.TXT", 1);
    MakeFile("KEEP/K.TXT", 1);
  }
  // The panel in dir, the drive with a tree file (so that the tree in
  // memory is what the command left, not read anew).
  void OpenSaved(const char* dir) {
    Open(dir);
    RebuildTree(kTreePane, kRebuildForced);
  }
  // A small tmpfs at drive_/rel, in the child's own mount namespace. The
  // drive's root, held open since before, still sees the mounts it was
  // opened among: the drive is mapped again under another spelling of its
  // path, so that its root is opened anew in this namespace.
  bool MountBelowDrive(const char* rel) const {
    if (mount("zoltest", (drive_ / rel).c_str(), "tmpfs", 0, "size=1m") != 0) return false;
    MapDrive(2, drive_ / ".");
    return platform::DosSetCurrentDrive(2) == 0;
  }
  uint8_t Remove(std::vector<uint16_t> keys) {
    keys.push_back(kReturnKey);  // the closing message
    WaitedKeys feed(keys);
    return RemoveDirectories(CursorNode());
  }
};

TEST_F(RemoveDirTest, TheDefaultsRemoveTheDirectoryWithItsSubtree) {
  OpenSaved("C:\\A");
  EXPECT_EQ(Remove(Switches({})), kCodeReRead);
  EXPECT_FALSE(Exists("A"));
  EXPECT_TRUE(Exists("KEEP/K.TXT"));
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"KEEP"}));
  EXPECT_NE(Here(), "C:\\A");
}

TEST_F(RemoveDirTest, AHiddenFileKeepsItsDirectoryAndTheOnesAbove) {
  MakeFile("A/B/.hidden", 1);
  OpenSaved("C:\\A");
  EXPECT_EQ(Remove(Switches({})), kCodeReRead);
  EXPECT_FALSE(Exists("A/A1.TXT") || Exists("A/B/B1.TXT"));
  EXPECT_TRUE(Exists("A/B/.hidden"));
  EXPECT_GE(NodeNamed("A"), 0);
  EXPECT_GE(NodeNamed("B"), 0);
}

TEST_F(RemoveDirTest, TheSwitches) {
  struct Case {
    const char* what;
    std::initializer_list<int> rows;
    std::vector<std::string> left;  // what of A stays
  } cases[] = {
      {"the current directory kept", {0}, {"A"}},
      {"only the current directory: B keeps it", {1}, {"A", "A/B", "A/B/B1.TXT"}},
      {"files only", {2}, {"A", "A/B"}},
  };
  for (const Case& c : cases) {
    MakeFile("A/A1.TXT", 1);
    MakeFile("A/B/B1.TXT", 1);
    OpenSaved("C:\\A");
    EXPECT_EQ(Remove(Switches(c.rows)), kCodeReRead) << c.what;
    std::vector<std::string> left;
    for (const char* p : {"A", "A/A1.TXT", "A/B", "A/B/B1.TXT"})
      if (Exists(p)) left.push_back(p);
    EXPECT_EQ(left, c.left) << c.what;
    for (const std::string& p : c.left)
      if (fs::is_directory(drive_ / p)) {
        EXPECT_GE(NodeNamed(fs::path(p).filename().c_str()), 0) << c.what << " " << p;
      }
    fs::remove_all(drive_ / "A");
  }
}

TEST_F(RemoveDirTest, AllAttributesTakesReadOnlyAndHiddenFilesToo) {
  MakeFile("A/B/.hidden", 1);
  MakeFile("A/RO.TXT", 1);
  chmod((drive_ / "A/RO.TXT").c_str(), 0444);
  OpenSaved("C:\\A");
  EXPECT_EQ(Remove(Switches({3})), kCodeReRead);
  EXPECT_FALSE(Exists("A"));
}

TEST_F(RemoveDirTest, TheRootIsEmptiedOnlyAfterTheSecondQuestion) {
  Open("C:\\");
  ASSERT_EQ(CursorNode(), kRootNode);
  {
    // RETURN at the second question keeps everything (N is its default).
    WaitedKeys feed({kReturnKey, kReturnKey});
    EXPECT_EQ(RemoveDirectories(kRootNode), kCodeWait);
    EXPECT_TRUE(Exists("A/B/B1.TXT") && Exists("KEEP/K.TXT"));
  }
  EXPECT_EQ(Remove({kReturnKey, kYKey}), kCodeReRead);
  EXPECT_TRUE(fs::is_directory(drive_));
  EXPECT_TRUE(fs::is_empty(drive_));
  EXPECT_EQ(g_TreeCount, 0);
  EXPECT_EQ(Here(), "C:\\");
}

TEST_F(RemoveDirTest, LinksBelowAreRemovedAsThemselves) {
  fs::create_directories(root_ / "outside");
  { std::ofstream(root_ / "outside" / "O.TXT") << "o"; }
  fs::create_directory_symlink("../KEEP", drive_ / "A/INSIDE");
  fs::create_directory_symlink(root_ / "outside", drive_ / "A/B/OUTSIDE");
  OpenSaved("C:\\A");
  EXPECT_EQ(Remove(Switches({})), kCodeReRead);
  EXPECT_FALSE(Exists("A"));
  EXPECT_TRUE(Exists("KEEP/K.TXT"));
  EXPECT_TRUE(fs::exists(root_ / "outside" / "O.TXT"));
}

TEST_F(RemoveDirTest, ALinkInTheTreeIsNeverEntered) {
  for (std::initializer_list<int> rows : {std::initializer_list<int>{2}, std::initializer_list<int>{}}) {
    MakeFile("A/B/B1.TXT", 1);
    OpenSaved("C:\\A");
    ASSERT_GE(NodeNamed("B"), 0);
    // B becomes a link after the tree was read: the node now names the link,
    // which goes as itself (files only: as a file of A).
    fs::remove_all(drive_ / "A/B");
    fs::create_directory_symlink("../KEEP", drive_ / "A/B");
    EXPECT_EQ(Remove(Switches(rows)), kCodeReRead);
    EXPECT_TRUE(Exists("KEEP/K.TXT"));
    EXPECT_FALSE(Exists("A/B"));
  }
  EXPECT_FALSE(Exists("A"));
}

TEST_F(RemoveDirTest, AMountPointBelowIsNeverEntered) {
  MakeDir("A/M");
  const int code = InChild(
      [&] {
        if (!MountBelowDrive("A/M")) return kChildSkipped;
        { std::ofstream(drive_ / "A/M/IN.TXT") << "in"; }
        OpenSaved("C:\\A");
        if (NodeNamed("M") < 0) return 1;
        if (Remove(Switches({})) != kCodeReRead) return 2;
        if (!Exists("A/M/IN.TXT")) return 3;
        return Exists("A/A1.TXT") || Exists("A/B") ? 4 : 0;
      },
      false, true);
  if (code == kChildSkipped) GTEST_SKIP() << "no mount namespace to mount a file system in";
  EXPECT_EQ(code, 0);
}

TEST_F(RemoveDirTest, AMountedDirectoryItselfIsEmptied) {
  MakeDir("A/M");
  const int code = InChild(
      [&] {
        if (!MountBelowDrive("A/M")) return kChildSkipped;
        MakeFile("A/M/IN.TXT", 1);
        MakeFile("A/M/SUB/S.TXT", 1);
        OpenSaved("C:\\A\\M");
        if (Remove(Switches({})) != kCodeReRead) return 1;
        // Its own file system is where the work started: only the mount point stays.
        if (Exists("A/M/IN.TXT") || Exists("A/M/SUB")) return 2;
        return Exists("A/A1.TXT") ? 0 : 3;
      },
      false, true);
  if (code == kChildSkipped) GTEST_SKIP() << "no mount namespace to mount a file system in";
  EXPECT_EQ(code, 0);
}

TEST_F(RemoveDirTest, TheDirectoryAskedForBeingALinkGoesAsItself) {
  OpenSaved("C:\\A\\B");
  const int16_t b = CursorNode();
  ASSERT_STREQ(NodeAt(b).name, "B");
  fs::remove_all(drive_ / "A/B");
  fs::create_directory_symlink("../KEEP", drive_ / "A/B");
  Open("C:\\A\\B");
  ASSERT_EQ(CursorNode(), b);
  EXPECT_EQ(Remove(Switches({})), kCodeReRead);
  EXPECT_FALSE(Exists("A/B"));
  EXPECT_TRUE(Exists("KEEP/K.TXT") && Exists("A/A1.TXT"));
}

TEST_F(RemoveDirTest, AnAbortStopsAtOnceAndTheTreeShowsWhatWent) {
  MakeFile("RO/X/X.TXT", 1);
  UseReadOnlyDrive("RO");
  OpenSaved("D:\\X");
  UseDiskErrorDialog();
  WaitedKeys feed({kReturnKey, kAKey});
  EXPECT_EQ(RemoveDirectories(CursorNode()), kCodeReRead);
  EXPECT_EQ(feed.used(), 2u) << "no closing message after the abort";
  EXPECT_TRUE(Exists("RO/X/X.TXT"));
  EXPECT_TRUE(!TreeLoaded() || NodeNamed("X") >= 0) << "a read-only drive keeps no tree file: read anew";
}

TEST_F(RemoveDirTest, ATreeDeeperThanTheTreeAndThePathsReachIsEmptiedAsFarAsTheyGo) {
  // 18 levels below A, a file on each: the paths pass 64 bytes at the 16th.
  std::string rel = "A";
  std::vector<std::string> files;
  for (int i = 1; i <= 18; ++i) {
    rel += "/L" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    MakeFile(rel + "/F.TXT", 1);
    files.push_back(rel + "/F.TXT");
  }
  OpenSaved("C:\\A");
  Open("C:\\A");  // a scan this deep sends the panel to the root
  ASSERT_EQ(Here(), "C:\\A");
  EXPECT_EQ(Remove(Switches({})), kCodeReRead);
  EXPECT_FALSE(Exists("A/A1.TXT") || Exists(files.front()));
  EXPECT_TRUE(Exists(files.back())) << "beyond what can be entered";
  EXPECT_TRUE(Exists("A") && Exists("KEEP/K.TXT"));
}

TEST_F(RemoveDirTest, EscOrACursorOffThePanelsDirectoryRemovesNothing) {
  OpenSaved("C:\\A");
  {
    WaitedKeys feed({kEscKey});
    EXPECT_EQ(RemoveDirectories(CursorNode()), kCodeWait);
  }
  WaitedKeys feed({});
  EXPECT_EQ(RemoveDirectories(int16_t(g_TreeCount + 3)), kCodeBell);
  EXPECT_TRUE(Exists("A/B/B1.TXT"));
}

}  // namespace
}  // namespace zol::test
