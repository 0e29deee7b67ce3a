// `zol` started from a shell in tmux: the quit dialog refused with N leaves
// the file manager running; answered Y it ends the launcher, and the shell
// gets its screen and a sane terminal back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "zol_session.h"

namespace zol::test {
namespace {

TEST(QuitE2eTest, EscNKeepsRunningAndEscYGivesTheShellBack) {
  ZolSession z;
  const std::string zol = ZolSession::Program();
  ASSERT_TRUE(fs::exists(zol)) << zol;
  // The shell's own line before, the exit status and the terminal's modes after.
  const std::string script = "echo BEFORE-ZOL; " + e2e::ShellQuote(zol) + "; echo ZOL-EXIT=$?; stty -a";
  auto s = e2e::TmuxSession::StartShell(script, z.Options());
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->WaitFor("Ｚｏｌｉｘ")) << s->Capture();

  s->SendKeys({"Escape"});
  ASSERT_TRUE(s->WaitFor("終了しますか？")) << s->Capture();
  s->SendKeys({"n"});
  std::string screen = s->WaitQuiet();
  EXPECT_EQ(screen.find("終了しますか？"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Ｚｏｌｉｘ"), std::string::npos) << "still running:\n" << screen;

  s->SendKeys({"Escape"});
  ASSERT_TRUE(s->WaitFor("終了しますか？")) << s->Capture();
  s->SendKeys({"y"});
  ASSERT_TRUE(s->WaitFor("ZOL-EXIT=0")) << s->Capture();
  screen = s->WaitQuiet();
  // The shell's screen is back with its earlier line, the banner after it,
  // and the terminal is in its normal modes again.
  EXPECT_NE(screen.find("BEFORE-ZOL"), std::string::npos) << screen;
  EXPECT_LT(screen.find("BEFORE-ZOL"), screen.find("ZOL-EXIT=0")) << screen;
  EXPECT_NE(screen.find(" icanon"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" echo"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("-icanon"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("-echo "), std::string::npos) << screen;
}

// A terminal without a screen of its own keeps the last frame: the banner
// then takes the bottom row alone, not over the function-key labels.
TEST(QuitE2eTest, WithoutAnAlternateScreenTheBannerStandsAloneBelowTheFrame) {
  ZolSession z;
  auto s = e2e::TmuxSession::StartShell(e2e::ShellQuote(ZolSession::Program()) + "; echo ZOL-EXIT=$?",
                                        z.Options({"TERM=vt220"}));
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->WaitFor("eXec")) << s->Capture();
  s->SendKeys({"Escape"});
  ASSERT_TRUE(s->WaitFor("終了しますか？")) << s->Capture();
  s->SendKeys({"y"});
  ASSERT_TRUE(s->WaitFor("ZOL-EXIT=0")) << s->Capture();
  const std::string screen = s->WaitQuiet();
  const size_t banner = screen.find("Version 1.00");
  ASSERT_NE(banner, std::string::npos) << screen;
  const std::string line = screen.substr(banner, screen.find('\n', banner) - banner);
  EXPECT_EQ(line.find_first_not_of(' ', std::string("Version 1.00").size()), std::string::npos)
      << "the banner's row holds more: " << line << "\n" << screen;
  EXPECT_LT(screen.find("Exist"), banner) << "the last frame stays above it\n" << screen;
}

}  // namespace
}  // namespace zol::test
