// Cpydir: the two stages with the four switches, copies into the source
// itself and into its own subtree, links, FIFOs and other file systems in
// the source, deep trees, a full disk and a list too long for its area.
#include "fileops/dircopy.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "../support/small_fs.h"
#include "command_fixture.h"
#include "tree/treefile.h"

namespace zol::test {
namespace {

class DirCopyTest : public FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    MakeFile("SRC/A.TXT", 3);
    MakeFile("SRC/X/X1.TXT", 4);
    MakeFile("SRC/X/Y/Y1.TXT", 5);
    MakeDir("DST");
  }
  // The first stage from the node of `dir`, with these switch keys.
  void Prepare(const char* dir, const std::vector<uint16_t>& switches) {
    Open(dir);
    WaitedKeys feed(switches);
    ASSERT_EQ(PrepareDirCopy(CursorNode()), kCodeDriveSelect);
    ASSERT_EQ(g_Panel.PendingOp & (kPendingCopy | kPendingDirCopy), kPendingCopy | kPendingDirCopy);
  }
  // RETURN in `dir`: the second stage, then the closing message.
  uint8_t CopyInto(const char* dir, std::vector<uint16_t> keys = {}) {
    EXPECT_EQ(platform::DosSetCurrentDrive((dir[0] & 0xDF) - 'A'), 0);
    EXPECT_EQ(platform::DosChangeDir(dir), 0);
    ReadCurrentPath(g_Panel.currentPath);
    keys.push_back(kReturnKey);
    WaitedKeys feed(keys);
    const uint8_t r = CopyDirectories(kTreePane, g_Panel.currentPath);
    EXPECT_EQ(feed.used(), keys.size()) << "every question and the closing message";
    EXPECT_EQ(g_Panel.PendingOp, 0);
    return r;
  }
  // Every file below host dir with its contents, by relative path.
  static std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
      if (e.is_symlink() || !e.is_regular_file()) continue;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      out[fs::relative(e.path(), dir).string()] = text.str();
    }
    return out;
  }
  static std::vector<std::string> Dirs(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_directory() && !e.is_symlink()) out.push_back(fs::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(DirCopyTest, ATwoLevelTreeGoesToAnotherDrive) {
  const fs::path other = root_ / ("d" + std::to_string(getpid()) + "-" + drive_.filename().string());
  fs::create_directories(other / "BAK");
  MapDrive(3, other);
  Prepare("C:\\SRC", Switches({}));
  EXPECT_EQ(std::string(SavedDir), "C:\\SRC");
  EXPECT_EQ(CopyInto("D:\\BAK"), kCodeReRead);
  EXPECT_EQ(Files(other / "BAK"), Files(drive_ / "SRC"));
  EXPECT_EQ(Dirs(other / "BAK"), (std::vector<std::string>{"X", "X/Y"}));
  EXPECT_EQ(Here(), "C:\\SRC") << "back where the command started";
  EXPECT_FALSE(TreeLoaded());
}

TEST_F(DirCopyTest, TheSwitches) {
  struct Case {
    const char* what;
    std::initializer_list<int> rows;
    std::map<std::string, std::string> files;  // DST afterwards
    std::vector<std::string> dirs;
  } cases[] = {
      {"subtree off: the directory's own files", {0}, {{"A.TXT", "xxx"}, {"OLD.TXT", "new"}, {"NEW.TXT", "dst"}}, {}},
      {"tree only: the skeleton", {3}, {{"OLD.TXT", "old"}, {"NEW.TXT", "dst"}}, {"X", "X/Y"}},
      // Newer only (the default) keeps the later NEW.TXT; off, it is overwritten.
      {"the defaults",
       {},
       {{"A.TXT", "xxx"}, {"OLD.TXT", "new"}, {"NEW.TXT", "dst"}, {"X/X1.TXT", "xxxx"}, {"X/Y/Y1.TXT", "xxxxx"}},
       {"X", "X/Y"}},
      {"newer only off",
       {1},
       {{"A.TXT", "xxx"}, {"OLD.TXT", "new"}, {"NEW.TXT", "src"}, {"X/X1.TXT", "xxxx"}, {"X/Y/Y1.TXT", "xxxxx"}},
       {"X", "X/Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(drive_ / "DST");
    std::ofstream(drive_ / "SRC/OLD.TXT") << "new";
    fs::last_write_time(drive_ / "SRC/OLD.TXT", fs::last_write_time(drive_ / "SRC/A.TXT"));
    std::ofstream(drive_ / "SRC/NEW.TXT") << "src";
    fs::last_write_time(drive_ / "SRC/NEW.TXT", fs::last_write_time(drive_ / "SRC/A.TXT"));
    MakeDir("DST");
    std::ofstream(drive_ / "DST/OLD.TXT") << "old";
    fs::last_write_time(drive_ / "DST/OLD.TXT", fs::last_write_time(drive_ / "SRC/A.TXT") - std::chrono::hours(48));
    std::ofstream(drive_ / "DST/NEW.TXT") << "dst";
    fs::last_write_time(drive_ / "DST/NEW.TXT", fs::last_write_time(drive_ / "SRC/A.TXT") + std::chrono::hours(48));
    Prepare("C:\\SRC", Switches(c.rows));
    EXPECT_EQ(CopyInto("C:\\DST"), kCodeReRead);
    EXPECT_EQ(Files(drive_ / "DST"), c.files);
    EXPECT_EQ(Dirs(drive_ / "DST"), c.dirs);
  }
}

TEST_F(DirCopyTest, IntoItselfAndIntoItsOwnSubtreeItEndsAndNothingIsCut) {
  const auto before = Files(drive_ / "SRC");
  Prepare("C:\\SRC", Switches({1}));  // newer only off: every file would be written
  EXPECT_EQ(CopyInto("C:\\SRC"), kCodeReRead);
  EXPECT_EQ(Files(drive_ / "SRC"), before);
  EXPECT_EQ(Dirs(drive_ / "SRC"), (std::vector<std::string>{"X", "X/Y"}));

  // Into SRC\X: the directories listed before the copy, and no more.
  Prepare("C:\\SRC", Switches({1}));
  EXPECT_EQ(CopyInto("C:\\SRC\\X"), kCodeReRead);
  EXPECT_EQ(Dirs(drive_ / "SRC"), (std::vector<std::string>{"X", "X/X", "X/X/Y", "X/Y"}));
  const auto after = Files(drive_ / "SRC");
  for (const auto& [path, text] : before) EXPECT_EQ(after.at(path), text) << path;
  EXPECT_EQ(after.at("X/A.TXT"), "xxx");
  EXPECT_EQ(after.at("X/X/X1.TXT"), "xxxx");
  EXPECT_EQ(after.at("X/X/Y/Y1.TXT"), "xxxxx");
}

TEST_F(DirCopyTest, LinksFifosAndOtherFileSystemsInTheSourceAreNotFollowed) {
  fs::create_directories(root_ / "outside");
  { std::ofstream(root_ / "outside" / "O.TXT") << "o"; }
  MakeFile("KEEP/K.TXT", 1);
  fs::create_directory_symlink("../KEEP", drive_ / "SRC/INSIDE");
  fs::create_directory_symlink(root_ / "outside", drive_ / "SRC/X/OUTSIDE");
  ASSERT_EQ(mkfifo((drive_ / "SRC/X/PIPE").c_str(), 0644), 0);
  MakeDir("SRC/MNT");
  const int rc = InChild(
      [&] {
        const bool mounted = mount("zoltest", (drive_ / "SRC/MNT").c_str(), "tmpfs", 0, "size=1m") == 0;
        if (mounted) std::ofstream(drive_ / "SRC/MNT/M.TXT") << "m";
        MapDrive(2, drive_ / ".");  // the root opened anew among the child's mounts
        Prepare("C:\\SRC", Switches({}));
        if (::testing::Test::HasFailure()) return 1;
        CopyInto("C:\\DST");
        // Neither link nor the mounted directory is entered; the FIFO is passed over.
        const std::vector<std::string> want{"X", "X/Y"};
        const bool ok = Dirs(drive_ / "DST") == want && !fs::exists(drive_ / "DST/X/PIPE") &&
                        Files(drive_ / "DST").count("X/Y/Y1.TXT") && !::testing::Test::HasFailure();
        return ok ? 0 : 1;
      },
      false, true);
  if (rc == kChildSkipped) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(rc, 0);
}

TEST_F(DirCopyTest, ALinkUnderTheCursorIsRefused) {
  fs::create_directory_symlink("SRC", drive_ / "LNK");
  Open("C:\\LNK");
  if (!NodeIsLink(CursorNode())) GTEST_SKIP() << "the link is not a node of the tree here";
  WaitedKeys feed({});
  EXPECT_EQ(PrepareDirCopy(CursorNode()), kCodeBell);
  EXPECT_EQ(g_Panel.PendingOp, 0);
}

TEST_F(DirCopyTest, TheMarksQuestionAndEscLeaveNothingPending) {
  Open("C:\\SRC");
  Mark({"A.TXT"});
  {
    WaitedKeys feed({kNKey});
    EXPECT_EQ(PrepareDirCopy(CursorNode()), kCodeWait);
    EXPECT_EQ(g_Panel.markCount, 1);
  }
  {
    WaitedKeys feed({kYKey, kEscKey});
    EXPECT_EQ(PrepareDirCopy(CursorNode()), kCodeReRead);
    EXPECT_EQ(g_Panel.markCount, 0);
  }
  EXPECT_EQ(g_Panel.PendingOp, 0);
}

TEST_F(DirCopyTest, ATreeDeeperThanThePathsReachIsCopiedAsFarAsTheyGo) {
  // 18 levels below A, a file on each: the paths pass 64 bytes at the 16th.
  Cfg().TextBackup = 0;  // the list's 16 paths need more than the 290 bytes after a saved screen
  std::string rel = "A";
  for (int i = 1; i <= 18; ++i) {
    rel += "/L" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    MakeFile(rel + "/F.TXT", size_t(i));
  }
  MakeDir("B");
  Open("C:\\A");
  Open("C:\\A");  // a scan this deep sends the panel to the root
  Prepare("C:\\A", Switches({}));
  EXPECT_EQ(CopyInto("C:\\B"), kCodeReRead);
  const auto source = Files(drive_ / "A");
  const auto copy = Files(drive_ / "B");
  for (const auto& [path, text] : copy) EXPECT_EQ(source.at(path), text) << path;
  EXPECT_TRUE(copy.count("L01/L02/L03/L04/L05/L06/L07/L08/L09/L10/L11/L12/L13/L14/L15/F.TXT"));
  EXPECT_FALSE(fs::exists(drive_ / "B/L01/L02/L03/L04/L05/L06/L07/L08/L09/L10/L11/L12/L13/L14/L15/L16"));
}

// E: is a tmpfs of 64 KB; BIG.BIN does not fit.
TEST_F(DirCopyTest, AFullDiskLeavesNothingHalfWritten) {
  const std::string small = (root_ / ("small" + std::to_string(getpid()))).string();
  fs::create_directories(small);
  MakeFile("SRC/X/BIG.BIN", 100000);
  ExpectInSmallFs(small, 64 * 1024, [&]() -> std::string {
    MapDrive(4, small);
    Prepare("C:\\SRC", Switches({}));
    if (::testing::Test::HasFailure()) return "not set up";
    CopyInto("E:\\", {kYKey, kNKey});  // once more, then stop
    if (::testing::Test::HasFailure()) return "the questions went otherwise";
    if (fs::exists(small + "/X/BIG.BIN")) return "a part of BIG.BIN stayed";
    for (auto& e : fs::recursive_directory_iterator(small))
      if (e.path().filename().string().rfind(".zol-copy", 0) == 0) return "a temporary stayed";
    if (!fs::exists(small + "/A.TXT")) return "what was copied before went";
    return "";
  });
}

TEST_F(DirCopyTest, AListTooLongForItsAreaStopsBeforeAnything) {
  // With the saved screen before it the list has 290 bytes: six paths of 55 bytes do not fit.
  ASSERT_NE(Cfg().TextBackup, 0);
  for (int i = 0; i < 6; ++i) MakeDir("SRC/AAAAAAAA.AAA/BBBBBBBB.BBB/CCCCCCCC.CCC/N" + std::to_string(1000000 + i));
  Open("C:\\SRC");
  std::vector<uint16_t> keys = Switches({});
  keys.push_back(kReturnKey);  // the message
  WaitedKeys feed(keys);
  EXPECT_EQ(PrepareDirCopy(CursorNode()), kCodeWait);
  EXPECT_EQ(feed.used(), keys.size());
  EXPECT_EQ(g_Panel.PendingOp, 0);
  // Without the saved screen the same list fits.
  Cfg().TextBackup = 0;
  WaitedKeys again(Switches({}));
  EXPECT_EQ(PrepareDirCopy(CursorNode()), kCodeDriveSelect);
  g_Panel.PendingOp = 0;
}

}  // namespace
}  // namespace zol::test
