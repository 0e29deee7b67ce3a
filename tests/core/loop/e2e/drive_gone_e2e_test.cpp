// The current drive disappearing (a removable drive's directory moved away,
// a mapped directory that does not exist): one abort in the disk error
// dialog leads to the drive selection, which chooses another drive or is
// left with ESC, and the quit dialog can be reached after it.
#include <gtest/gtest.h>

#include "zol_session.h"

namespace zol::test {
namespace {

const char kNotReady[] = "ドライブの準備ができていません。";
const char kChooseDrive[] = "変更するドライブを選んでください。";
const char kQuit[] = "終了しますか？";

struct Case {
  const char* what;
  bool removeWhileRunning;  // else the drive's directory never existed
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The home directory (drive A:) has a directory of its own, to tell its tree.
class DriveGoneE2eTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fs::create_directories(z_.dir / "home" / "HOMEDIR");
    const fs::path usb = z_.dir / "usb";
    e2e::SessionOptions o = z_.Options({"ZOL_DRIVES=R=" + usb.string() + ",removable"});
    if (GetParam().removeWhileRunning) {
      fs::create_directories(usb / "SUB");
      o.cwd = (usb / "SUB").string();
      ASSERT_TRUE(z_.Start({}, o));
      ASSERT_TRUE(z_.tmux->WaitFor("Exist")) << z_.tmux->Capture();
      z_.tmux->WaitQuiet();
      fs::rename(usb, z_.dir / "usb.gone");
      z_.tmux->SendKeys({"Up"});  // the tree cursor to R:\ ...
    } else {
      ASSERT_TRUE(z_.Start({"R:\\"}, o));
      ASSERT_TRUE(z_.tmux->WaitFor("Press a key to start.")) << z_.tmux->Capture();
      z_.tmux->SendKeys({"Enter"});
    }
    // ... which is not there.
    ASSERT_TRUE(z_.tmux->WaitFor(kNotReady)) << z_.tmux->Capture();
    z_.tmux->WaitQuiet();
    z_.tmux->SendKeys({"a"});
    ASSERT_TRUE(z_.tmux->WaitFor(kChooseDrive)) << "abort did not lead to the drive selection:\n"
                                                << z_.tmux->Capture();
    EXPECT_EQ(z_.tmux->WaitQuiet().find(kNotReady), std::string::npos) << z_.tmux->Capture();
  }
  void QuitWithY() {
    z_.tmux->SendKeys({"Escape"});
    ASSERT_TRUE(z_.tmux->WaitFor(kQuit)) << z_.tmux->Capture();
    z_.tmux->SendKeys({"y"});
    int status = -1;
    ASSERT_TRUE(z_.tmux->WaitEnded(&status)) << z_.tmux->Capture();
    EXPECT_EQ(status, 0);
  }
  ZolSession z_;
};

TEST_P(DriveGoneE2eTest, EscInTheDriveSelectionThenTheQuitDialog) {
  std::string screen = z_.Press("Escape");
  EXPECT_EQ(screen.find(kChooseDrive), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kNotReady), std::string::npos) << screen;
  QuitWithY();
}

TEST_P(DriveGoneE2eTest, AnotherDriveIsChosenByItsLetter) {
  // A letter that no drive has keeps the question up.
  EXPECT_NE(z_.Press("q").find(kChooseDrive), std::string::npos) << z_.tmux->Capture();
  z_.tmux->SendKeys({"a"});
  EXPECT_TRUE(z_.tmux->WaitUntil([](const std::string& s) {
    return e2e::TmuxSession::Line(s, 1).rfind(" a:\\", 0) == 0 && s.find("HOMEDIR") != std::string::npos &&
           s.find(kChooseDrive) == std::string::npos && s.find(kNotReady) == std::string::npos;
  })) << z_.tmux->Capture();
  QuitWithY();
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveGoneE2eTest,
                         ::testing::Values(Case{"RemovedWhileRunning", true}, Case{"NeverThere", false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zol::test
