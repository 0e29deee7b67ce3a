// A disk error while the loop re-reads the directory: retry reads again,
// abort leads to the drive selection.
#include "loop_fixture.h"

namespace zol {
namespace {

using MainLoopDiskError = LoopTest;

// Answers the disk error dialog once it is on the screen, after doing what
// the user would do first (putting the disk back, or not).
struct DiskErrorAnswer : platform::KbdSource {
  char answer;
  std::function<void()> before;
  int dialogs = 0;
  bool shown = false;
  bool Poll(int) override {
    bool up = ScreenRow(11).find(platform::Sj("ドライブの準備ができていません。")) != std::string::npos;
    if (up && !shown) {
      ++dialogs;
      if (before) before();
      uint8_t key;
      bool shifted;
      platform::KeyOfChar(uint8_t(answer), &key, &shifted);
      platform::KbdPush(platform::KeyCodeWith(key, 0));
    }
    shown = up;
    return dialogs == 0 || up;
  }
};

TEST_F(MainLoopDiskError, AbortInTheDialogBringsTheDriveSelection) {
  MakeFiles('C', "", {"ONE.TXT"});
  uint8_t first = StartRun(32767, "C:\\");
  fs::rename(HostDir('C'), root_ / "c-away");  // the disk is taken out
  DiskErrorAnswer user;
  user.answer = 'A';
  platform::ConsoleTakeBells();
  platform::KbdSetSource(&user);
  EXPECT_EQ(MainLoop(first), LoopEnd::Quit);
  platform::KbdSetSource(nullptr);
  fs::rename(root_ / "c-away", HostDir('C'));
  EXPECT_EQ(user.dialogs, 1);
  EXPECT_EQ(g_Panel.CritErrCode, 0) << "the loop took the report";
  EXPECT_EQ(CritErrAnswer, kCritAnswerAbort);
  // The dialog's bell, then the drive selection (not built yet: the bell),
  // then the quit dialog's.
  EXPECT_EQ(platform::ConsoleTakeBells(), 3);
}

TEST_F(MainLoopDiskError, RetryAfterTheDiskIsBackReadsTheDirectory) {
  MakeFiles('C', "", {"ONE.TXT", "TWO.TXT"});
  uint8_t first = StartRun(32767, "C:\\");
  fs::rename(HostDir('C'), root_ / "c-away");
  DiskErrorAnswer user;
  user.answer = 'R';
  user.before = [this] { fs::rename(root_ / "c-away", HostDir('C')); };
  platform::KbdSetSource(&user);
  EXPECT_EQ(MainLoop(first), LoopEnd::Quit);
  platform::KbdSetSource(nullptr);
  EXPECT_EQ(user.dialogs, 1);
  EXPECT_EQ(CritErrAnswer, kCritAnswerRetry);
  EXPECT_EQ(g_FileList.count, 2);
  EXPECT_STREQ(g_Panel.currentPath, "C:\\");
}

}  // namespace
}  // namespace zol
