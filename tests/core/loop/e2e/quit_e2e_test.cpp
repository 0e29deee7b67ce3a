// `zol` started from a shell in tmux: the quit dialog refused with N leaves
// the file manager running; answered Y it ends the launcher, and the shell
// gets its screen and a sane terminal back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

TEST(QuitE2eTest, EscNKeepsRunningAndEscYGivesTheShellBack) {
  const std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  ASSERT_TRUE(fs::exists(zol)) << zol;
  char tmpl[] = "/tmp/zol-e2e-quit-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all);

  e2e::SessionOptions options;
  options.cwd = (dir / "home").string();
  options.env = {"HOME=" + (dir / "home").string(), "XDG_RUNTIME_DIR=" + (dir / "run").string(),
                 "XDG_CACHE_HOME=" + (dir / "cache").string(), "ZOL_EMM_DIR=" + (dir / "emm").string()};
  // The shell's own line before, the exit status and the terminal's modes after.
  const std::string script = "echo BEFORE-ZOL; " + e2e::ShellQuote(zol) + "; echo ZOL-EXIT=$?; stty -a";
  auto s = e2e::TmuxSession::StartShell(script, options);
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
  s.reset();
  fs::remove_all(dir);
}

}  // namespace
