// Delete: the questions, the two attempts, read-only files and drives.
#include "fileops/delete.h"

#include "command_fixture.h"
#include "core/launcherblock.h"

namespace zol::test {
namespace {

// The tests script the answers with WaitedKeys, run DeleteMarked, then look at the host files and
// at g_Panel. The number of keys used tells which questions were asked.
class DeleteTest : public FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    for (const char* n : {"F1.TXT", "F2.TXT", "F3.TXT"}) MakeFile(n, 10);
    Open("C:\\");
    pane_ = kFilePane;
  }
  void ReadOnly(const char* name) const { chmod((drive_ / name).c_str(), 0444); }
};

// The closing message rings; the delete questions do not.
int Bells() { return platform::ConsoleTakeBells(); }

// Dates pack the years since 1980, month and day; times pack hours, minutes and half seconds, so
// 28 prints as 56 and 29 as 58. Years show two digits: 2099 is stored as 119 and prints as 99.
// Attribute 0x21 is read-only plus archive, R__A, and 0x06 is hidden plus system, _hs_ in lower
// case.
TEST(DeleteInfoLineTest, SizeStampAndAttributeLetters) {
  struct Case {
    uint32_t size;
    uint16_t date, time;
    uint8_t attr;
    bool lower;
    const char* want;
  } cases[] = {
      {1234567, (2003 - 1980) << 9 | 7 << 5 | 15, 12 << 11 | 34 << 5 | 28, 0x21, false,
       "  1,234,567 Bytes  03-07-15 12:34:56  R__A"},
      {0, 1 << 5 | 1, 0, 0, false, "          0 Bytes  80-01-01  0:00:00  ____"},
      {999, (2099 - 1980) << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29, 0x06, true,
       "        999 bytes  99-12-31 23:59:58  _hs_"},
  };
  for (const Case& c : cases) {
    char out[kDeleteInfoSize];
    DeleteInfoLine(c.size, c.date, c.time, c.attr, c.lower, out);
    EXPECT_STREQ(out, c.want);
  }
}

TEST_F(DeleteTest, NothingMarkedAsksAboutTheCursorFileOnlyWithoutClosingMessage) {
  // Called for its effect: takes out rings left from before, so the later count belongs to the
  // command alone.
  Bells();
  // No RETURN is fed, since a lone cursor file brings no closing message to dismiss.
  WaitedKeys keys({kYKey});
  EXPECT_EQ(DeleteMarked(kFilePane, EntryOf("F2.TXT")), kCodeReReadReturn);
  EXPECT_EQ(Bells(), 0);
  EXPECT_FALSE(Exists("F2.TXT"));
  EXPECT_TRUE(Exists("F1.TXT") && Exists("F3.TXT"));
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(g_Panel.PendingOp, 0);
}

TEST_F(DeleteTest, EscWithOnlyTheCursorFileTakesItsMarkOff) {
  WaitedKeys keys({kEscKey});
  // Nothing was deleted, so the result is kCodeWait and not a re-read.
  EXPECT_EQ(DeleteMarked(kFilePane, EntryOf("F2.TXT")), kCodeWait);
  EXPECT_TRUE(Exists("F2.TXT"));
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(EntryAt(EntryOf("F2.TXT")).mark, 0);
  EXPECT_EQ(g_Panel.PendingOp, 0);
}

TEST_F(DeleteTest, NothingMarkedInTheTreePaneRings) {
  WaitedKeys keys({});
  EXPECT_EQ(DeleteMarked(kTreePane, EntryOf("F2.TXT")), kCodeBell);
  EXPECT_EQ(keys.used(), 0u);
}

TEST_F(DeleteTest, AllAtTheFirstStillAsksAboutAReadOnlyThird) {
  ReadOnly("F3.TXT");
  Mark({"F1.TXT", "F2.TXT", "F3.TXT"});
  Bells();
  // A at the first question; N answers the write-protect question of the third.
  WaitedKeys keys({kAKey, kNKey, kReturnKey});
  EXPECT_EQ(DeleteMarked(kFilePane, 0), kCodeReReadReturn);
  EXPECT_EQ(keys.used(), 3u);
  EXPECT_EQ(Bells(), 1) << "the closing message";
  EXPECT_FALSE(Exists("F1.TXT") || Exists("F2.TXT"));
  EXPECT_TRUE(Exists("F3.TXT"));
  EXPECT_EQ(g_Panel.markCount, 0);
  // The totals drop to zero although F3.TXT stays on disk: a file that was passed over loses its
  // mark too.
  EXPECT_EQ(g_Panel.markedBytes, 0u);
}

TEST_F(DeleteTest, AllAtTheWriteProtectQuestionCoversEveryLaterReadOnlyFile) {
  ReadOnly("F1.TXT");
  ReadOnly("F2.TXT");
  Mark({"F1.TXT", "F2.TXT", "F3.TXT"});
  // Y, then A at F1's write-protect question; Y for F2 (no write-protect
  // question follows, or it would take the N meant for F3).
  WaitedKeys keys({kYKey, kAKey, kYKey, kNKey, kReturnKey});
  EXPECT_EQ(DeleteMarked(kFilePane, 0), kCodeReReadReturn);
  EXPECT_EQ(keys.used(), 5u);
  EXPECT_FALSE(Exists("F1.TXT") || Exists("F2.TXT"));
  EXPECT_TRUE(Exists("F3.TXT"));
}

TEST_F(DeleteTest, PassAtTheWriteProtectQuestionKeepsTheFile) {
  ReadOnly("F1.TXT");
  Mark({"F1.TXT"});
  // Y agrees to the deletion, N declines at the write-protect question, and RETURN dismisses the
  // closing message.
  WaitedKeys keys({kYKey, kNKey, kReturnKey});
  EXPECT_EQ(DeleteMarked(kFilePane, 0), kCodeReReadReturn);
  EXPECT_TRUE(Exists("F1.TXT"));
  EXPECT_EQ(g_Panel.markCount, 0);
}

TEST_F(DeleteTest, EscAtTheSecondOfThreeKeepsTheRestUnmarked) {
  Mark({"F1.TXT", "F2.TXT", "F3.TXT"});
  Bells();
  WaitedKeys keys({kYKey, kEscKey});
  // F1.TXT is already gone by the time of ESC, so the panel must still be read again.
  EXPECT_EQ(DeleteMarked(kFilePane, 0), kCodeReReadReturn);
  EXPECT_EQ(Bells(), 0) << "no closing message after ESC";
  EXPECT_FALSE(Exists("F1.TXT"));
  EXPECT_TRUE(Exists("F2.TXT") && Exists("F3.TXT"));
  EXPECT_EQ(g_Panel.markCount, 0);
}

TEST_F(DeleteTest, AFileGoneSinceItWasMarkedIsNotAskedAbout) {
  Mark({"F1.TXT", "F2.TXT", "F3.TXT"});
  fs::remove(drive_ / "F1.TXT");
  // Y and N: had F1 been asked about, its Y would leave F2 with the N.
  WaitedKeys keys({kYKey, kNKey, kReturnKey});
  EXPECT_EQ(DeleteMarked(kFilePane, 0), kCodeReReadReturn);
  EXPECT_FALSE(Exists("F2.TXT"));
}

TEST_F(DeleteTest, EachQuestionShowsItsFileInTheQuickViewer) {
  static std::vector<int16_t> shown;
  // The vector is static so that the captureless hook can reach it; it therefore outlives the test
  // and has to be emptied for a repeated run.
  shown.clear();
  g_QuickViewHook = [](int16_t entry) { shown.push_back(entry); };
  SetView(kViewScreenRows | kViewQuick);
  // Marked against name order on purpose: the questions must follow the order of marking.
  Mark({"F3.TXT", "F1.TXT"});
  WaitedKeys keys({kNKey, kNKey, kReturnKey});
  DeleteMarked(kFilePane, 0);
  // The hook is global, and later tests must not run it.
  g_QuickViewHook = nullptr;
  EXPECT_EQ(shown, (std::vector<int16_t>{EntryOf("F3.TXT"), EntryOf("F1.TXT")}));
  EXPECT_TRUE(Exists("F3.TXT") && Exists("F1.TXT"));
}

TEST_F(DeleteTest, AReadOnlyDriveAnsweredWithAbortKeepsTheFile) {
  MakeFile("RO/KEEP.TXT", 5);
  UseReadOnlyDrive("RO");
  Open("D:\\");
  UseDiskErrorDialog();
  // Abort at once, or after a retry that meets the same error (only the
  // cursor file: no closing message).
  for (const auto& answers : {std::vector<uint16_t>{kYKey, kAKey}, std::vector<uint16_t>{kYKey, Key(0x13, 'r'), kAKey}}) {
    WaitedKeys keys(answers);
    EXPECT_EQ(DeleteMarked(kFilePane, EntryOf("KEEP.TXT")), kCodeReReadReturn);
    EXPECT_EQ(keys.used(), answers.size());
    EXPECT_TRUE(Exists("RO/KEEP.TXT"));
    // The error code must be back to zero, or the second round would start with the first one's
    // error.
    EXPECT_EQ(g_Panel.CritErrCode, 0);
    EXPECT_EQ(g_Panel.markCount, 0);
  }
}

TEST_F(DeleteTest, ADirectoryWithoutWritePermissionKeepsItsFiles) {
  MakeFile("W/X.TXT", 5);
  // Lets another user pass through root_ to the files below without being able to list it.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // Deleting a file needs write permission on its directory, not on the file, so X.TXT itself
  // stays writable.
  chmod((drive_ / "W").c_str(), 0555);
  Open("C:\\W");
  const int16_t entry = EntryOf("X.TXT");
  // Runs as a throwaway user, since root would ignore the directory's mode. The child reports by
  // exit code: 1 for a wrong result, 2 for a file that is gone.
  const int code = InChild(
      [&] {
        WaitedKeys keys({kYKey, kReturnKey});
        if (DeleteMarked(kFilePane, entry) != kCodeReReadReturn) return 1;
        return Exists("W/X.TXT") ? 0 : 2;
      },
      true);
  // Restored before the skip below can leave the test.
  chmod((drive_ / "W").c_str(), 0755);
  if (code == kChildSkipped) GTEST_SKIP() << "no throwaway user to run as";
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace zol::test
