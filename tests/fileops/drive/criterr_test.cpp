/*
 * Runs the critical error handler against a fake keyboard and video memory, both through MS-DOS
 * calls on a write-protected R: and by calling it directly. A `User` answers each dialog from
 * inside the keyboard poll, so the MS-DOS call stays blocked until the last answer is in. The
 * handler reports through the shared CritErrAnswer and g_Panel.CritErrCode, the error number plus
 * one, until TakeCritErr fetches and clears them. A drive given up on is remembered as well, until
 * CritErrNewAction; SetUp therefore resets all of this before each test.
 */
#include "fileops/drive/criterr.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/kbdbios/pc98_keys.h"
#include "platform/memory/machine_state.h"
#include "platform/sjis/sjis.h"
#include "platform/vram/vram.h"
#include "screen/textscreen.h"

namespace zol {
namespace {

namespace fs = std::filesystem;

// The dialog's message row and column on a 25-row screen: 46 x 5 centred,
// the message at (7, 1) inside it.
constexpr int kMessageRow = 11;
// The dialog starts at column (80 - 46) / 2 = 17 and at row (25 - 5) / 2 = 10, which gives message
// row 10 + 1 = 11.
constexpr int kMessageColumn = 17 + 7;

// Reads cells back as Shift-JIS. A cell holds the JIS bytes swapped, with 0x20 taken off the
// first: code 0x2205 becomes JIS 0x2522. A code of 0x8000 or more adds nothing. A double-byte
// character that begins on the last wanted byte makes the result one byte longer than `bytes`.
std::string ScreenText(int y, int x, int bytes) {
  std::string out;
  for (int i = x; i < 80 && int(out.size()) < bytes; ++i) {
    uint16_t c = platform::CellCode(i, y);
    if ((c >> 8) == 0) {
      out += char(c & 0xFF);
    } else if ((c >> 8) < 0x80) {
      uint16_t s = platform::JisToSjisCode(uint16_t((((c & 0xFF) + 0x20) << 8) | (c >> 8)));
      out += char(s >> 8);
      out += char(s & 0xFF);
    }
  }
  return out;
}

// The user at the keyboard while the dialog is up: each time the dialog has
// been drawn, the message is noted and the next answer typed, after `before`
// (what the user does first, such as taking the write protection off).
struct User : platform::KbdSource {
  std::string answers;
  std::function<void(int)> before;
  std::vector<std::string> messages;
  bool answered = false;  // the dialog on the screen has had its key
  // A blank message row means that no dialog is up and arms the next answer; `answered` keeps one
  // dialog from taking two keys while it is still drawn. With the answers used up it returns
  // false, the case the fixture's end hook turns into a test failure.
  bool Poll(int) override {
    std::string shown = ScreenText(kMessageRow, kMessageColumn, 32);
    if (shown.find_first_not_of(' ') == std::string::npos) {
      answered = false;
      return true;
    }
    if (answered) return true;
    shown.erase(shown.find_last_not_of(' ') + 1);
    size_t n = messages.size();
    if (n >= answers.size()) return false;
    messages.push_back(shown);
    if (before) before(int(n));
    uint8_t key = platform::kKeyEsc;
    bool shifted = false;
    // The shift state is dropped: 'R' goes in as the plain R key. The ESC character keeps the key
    // set above.
    if (answers[n] != '\x1b') platform::KeyOfChar(uint8_t(answers[n]), &key, &shifted);
    platform::KbdPush(platform::KeyCodeWith(key, 0));
    answered = true;
    return true;
  }
};

class CritErrTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/zol-criterr-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    if (!platform::MachinePresent()) {
      ASSERT_EQ(platform::MachineCreate(), 0);
    }
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  void SetUp() override {
    fs::create_directories(root_ / "r");
    MapR(true);
    Cfg() = ShippedConfig();
    platform::VramSetConsole(25, false);
    platform::VramClear();
    MeasureScreen(nullptr, nullptr);
    platform::ConsoleReset();
    platform::ConsoleAttachDisplay(true);
    platform::KbdInit();
    platform::KbdSetEndHook(+[] { ADD_FAILURE() << "the dialog asked for more keys than the test typed"; });
    g_Panel.CritErrCode = 0;
    // Starts as Retry so that a test expecting Abort can only pass if the handler has stored it.
    CritErrAnswer = kCritAnswerRetry;
    CritErrNewAction();
    platform::DosSetVector(0x24, CritErrHandler);
  }
  void TearDown() override {
    platform::DosSetVector(0x24, nullptr);
    // The source points to a `User` local to the test body, so it must not stay set for the next
    // test.
    platform::KbdSetSource(nullptr);
    platform::KbdSetEndHook(nullptr);
    platform::ConsoleAttachDisplay(false);
    BindDialogLayout(nullptr);
    platform::DosUnmapDrive(17);
    fs::remove_all(root_ / "r");
  }

  static void MapR(bool readOnly) {
    platform::DriveConfig r;
    r.present = true;
    r.host_root = (root_ / "r").string();
    r.readonly = readOnly;
    // Drives count from 0 for A: here, so 17 is R:. Mapping it again replaces the protection while
    // a call is waiting.
    ASSERT_EQ(platform::DosMapDrive(17, r), 0);
  }

  static inline fs::path root_;
};

TEST_F(CritErrTest, WriteProtectedDriveAnsweredRetryThenAbortFailsTheCall) {
  User user;
  user.answers = "RA";
  platform::KbdSetSource(&user);
  // Discards bells left from before, so that the count below is one for each of the two dialogs.
  platform::ConsoleTakeBells();
  EXPECT_EQ(platform::DosMakeDir("R:\\NEW"), platform::kDosErrWriteProtect);
  ASSERT_EQ(user.messages.size(), 2u) << "retry meets the protection again";
  EXPECT_EQ(user.messages[0], platform::Sj("　ディスクが書き込み禁止です。"));
  // Write protection is error 0, stored as 0 + 1, which leaves 0 free to mean that nothing was
  // reported.
  EXPECT_EQ(g_Panel.CritErrCode, 1);
  EXPECT_EQ(CritErrAnswer, kCritAnswerAbort);
  EXPECT_EQ(platform::ConsoleTakeBells(), 2);
  EXPECT_FALSE(fs::exists(root_ / "r" / "NEW"));
  // The dialog has put back what it covered.
  EXPECT_EQ(ScreenText(kMessageRow, 0, 80), std::string(80, ' '));
  // Taking the report clears it: the first call returns the answer, the second finds none and
  // returns -1.
  EXPECT_EQ(TakeCritErr(), kCritAnswerAbort);
  EXPECT_EQ(g_Panel.CritErrCode, 0);
  EXPECT_EQ(TakeCritErr(), -1);
}

TEST_F(CritErrTest, RetryAfterTheProtectionIsRemovedLetsTheCallGoOn) {
  User user;
  user.answers = "R";
  // Runs before R is pushed, so the drive is already writable when MS-DOS repeats the call.
  user.before = [](int) { MapR(false); };
  platform::KbdSetSource(&user);
  EXPECT_EQ(platform::DosMakeDir("R:\\NEW"), 0);
  EXPECT_EQ(user.messages.size(), 1u);
  EXPECT_TRUE(fs::is_directory(root_ / "r" / "NEW"));
  EXPECT_EQ(g_Panel.CritErrCode, 1) << "the report stays for the command that looks";
  EXPECT_EQ(CritErrAnswer, kCritAnswerRetry);
}

TEST_F(CritErrTest, EscShowsTheDialogAgainUntilRetryOrAbort) {
  User user;
  // Split in two literals because a hex escape takes every hex digit that follows: "\x1bA" would
  // be one escape with the value 0x1BA.
  user.answers = "\x1b\x1b" "A";
  platform::KbdSetSource(&user);
  EXPECT_EQ(platform::DosMakeDir("R:\\NEW"), platform::kDosErrWriteProtect);
  EXPECT_EQ(user.messages.size(), 3u);
  EXPECT_EQ(CritErrAnswer, kCritAnswerAbort);
}

TEST_F(CritErrTest, ADriveGivenUpOnIsNotAskedAboutAgainUntilANewAction) {
  User user;
  user.answers = "AAA";
  platform::KbdSetSource(&user);
  const uint16_t info = platform::kCritFailAllowed;
  EXPECT_EQ(CritErrHandler(info, platform::kCritNotReady, 0), platform::kCritFail);
  // Answered without a dialog. Had it asked, the second A would have been used up here and the
  // message count would be 2.
  EXPECT_EQ(CritErrHandler(info, platform::kCritNotReady, 0), platform::kCritFail);
  EXPECT_EQ(user.messages.size(), 1u) << "not ready again, in the same action";
  EXPECT_TRUE(CritErrAborted());
  EXPECT_EQ(CritErrHandler(info, 0x00, 0), platform::kCritFail);
  EXPECT_EQ(user.messages.size(), 2u) << "another error is asked about";
  CritErrNewAction();
  EXPECT_EQ(CritErrHandler(info, platform::kCritNotReady, 0), platform::kCritFail);
  EXPECT_EQ(user.messages.size(), 3u) << "a new action asks again";
  EXPECT_EQ(TakeCritErr(), kCritAnswerAbort);
  // Fetching the report also ends the given-up state, without a call to CritErrNewAction.
  EXPECT_FALSE(CritErrAborted());
}

TEST_F(CritErrTest, MessagesFollowTheErrorNumberAndNeverPassTheTable) {
  struct Case {
    uint16_t error;
    const char* message;
  } cases[] = {
      {0x00, "　ディスクが書き込み禁止です。"},
      {0x02, "ドライブの準備ができていません。"},
      {0x05, " リクエストヘッダ長が異常です。"},
      {0x0C, "　　　ディスクが不良です。"},
      {0x0D, "　ディスクエラーが発生しました。"},
      {0x0F, "　ディスクエラーが発生しました。"},
      {0x1A, "データの書き込みに失敗しました。"},  // taken modulo 16
  };
  // 0x1A is 26, and 26 modulo 16 gives entry 10, so an error number from outside cannot index past
  // the sixteen messages.
  for (const Case& c : cases) EXPECT_STREQ(CritErrMessage(c.error), platform::Sj(c.message)) << c.error;
  // Every message fits the dialog's row: 46 columns less the frame and the column 7 it starts at.
  for (uint16_t e = 0; e < 16; ++e) EXPECT_LE(std::strlen(CritErrMessage(e)), size_t(46 - 7 - 2)) << e;
}

TEST_F(CritErrTest, AnswersFollowWhatMsDosAllows) {
  struct Case {
    uint16_t info;
    char answer;
    int action;
    uint16_t code;
  } cases[] = {
      {platform::kCritFailAllowed | platform::kCritRetryAllowed, 'R', platform::kCritRetry, 0x0B + 1},
      {platform::kCritFailAllowed, 'A', platform::kCritFail, 0x0B + 1},
      {0, 'A', platform::kCritAbort, 0x0F + 1},  // fail not allowed: MS-DOS would end the program
  };
  // Retry comes first for 0x0B because it gives nothing up, so the same error is asked about again
  // in the second case. The third has a number of its own and does not depend on what the A before
  // it left behind.
  for (const Case& c : cases) {
    User user;
    user.answers = std::string(1, c.answer);
    platform::KbdSetSource(&user);
    uint16_t error = uint16_t(c.code - 1);
    EXPECT_EQ(CritErrHandler(c.info, error, 0), c.action) << c.answer;
    EXPECT_EQ(g_Panel.CritErrCode, c.code);
    // `user` ends with this pass of the loop, so the keyboard must let go of it first.
    platform::KbdSetSource(nullptr);
  }
}

TEST_F(CritErrTest, WithoutRoomForTheDialogTheAnswerIsFailNeverRetry) {
  const int16_t tinyLayout = 2;  // a 5-row dialog would start above the screen
  BindDialogLayout(&tinyLayout);
  CritErrAnswer = kCritAnswerRetry;
  // Retry is allowed here, yet the handler must not choose it: with nobody to ask, a retried call
  // on a drive that stays protected would go round without end.
  EXPECT_EQ(CritErrHandler(platform::kCritFailAllowed | platform::kCritRetryAllowed, 0x02, 0), platform::kCritFail);
  EXPECT_EQ(CritErrAnswer, kCritAnswerAbort);
  EXPECT_EQ(g_Panel.CritErrCode, 3);
  // Through MS-DOS the call then fails at once, however often it would be retried.
  EXPECT_EQ(platform::DosMakeDir("R:\\NEW"), platform::kDosErrWriteProtect);
}

}  // namespace
}  // namespace zol
