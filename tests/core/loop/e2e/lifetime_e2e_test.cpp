// How the file manager's run ends or pauses when something outside it acts:
// a stop (job control through the user's shell), the launcher killed, the
// launcher's EMS pages lost. Each time the user gets a working shell and a
// sane terminal back, never a hung or crashed program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kZol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
// Its presence on the screen tells that the file manager is up, its absence that the user is back
// at the shell's screen.
constexpr const char* kTitle = "Ｚｏｌｉｘ";

// Reads until the stream ends instead of asking for a size, because files under /proc report a
// size of zero. A file that cannot be opened gives an empty string, so a process that ends during
// the search simply fails to match.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own home, runtime, cache and EMS directories, and puts their root into the
// environment as a tag that the launcher and the file manager inherit. The searches for processes
// rely on that tag.
class Lifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(kZol)) << kZol;
    char tmpl[] = "/tmp/zol-e2e-life-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "run");
    // The XDG rules want the runtime directory open to its owner alone.
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    options_.cwd = (dir_ / "home").string();
    // The tag finds this test's processes among those of tests running beside it.
    options_.env = {"HOME=" + (dir_ / "home").string(), "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                    "XDG_CACHE_HOME=" + (dir_ / "cache").string(), "ZOL_EMM_DIR=" + (dir_ / "emm").string(),
                    "ZOL_E2E_TAG=" + dir_.string()};
  }
  // Lets go of the session before removing the directories it works in. The error_code form keeps
  // a failed removal from throwing out of the teardown.
  void TearDown() override {
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The process of ours running `exe` (ZOL.EXE or ZOLMAIN.EXE); 0 when none.
  int FindOurs(const std::string& exe) const {
    const std::string tag = "ZOL_E2E_TAG=" + dir_.string();
    for (const auto& p : fs::directory_iterator("/proc")) {
      const std::string name = p.path().filename();
      // Only the directories named by a number are processes.
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code ec;
      fs::path target = fs::read_symlink(p.path() / "exe", ec);
      // The link cannot be read when the process has just ended or belongs to another user; both
      // are passed over.
      if (ec || target.filename() != exe) continue;
      const std::string env = ReadAll(p.path() / "environ");
      // Entries in environ are separated by zero bytes. The tag must fill a whole entry, either
      // after such a byte or at the very start, so a longer value that merely begins with this tag
      // does not match.
      if (env.find(std::string(1, '\0') + tag + '\0') == std::string::npos && env.rfind(tag + '\0', 0) != 0) continue;
      if (ReadAll(p.path() / "stat").find(") Z") != std::string::npos) continue;  // a zombie has ended
      return std::stoi(name);
    }
    return 0;
  }
  // Polls every 20 ms and returns the last pid seen even when time runs out, so the caller must
  // check it: nonzero after waiting for presence, 0 after waiting for absence.
  int WaitOurs(const std::string& exe, bool present, int timeout_ms = 10000) const {
    for (int waited = 0;; waited += 20) {
      int pid = FindOurs(exe);
      if ((pid != 0) == present || waited >= timeout_ms) return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // stty prints a mode that is off with a minus before its name, so the blank before icanon makes
  // the first check fail on "-icanon".
  static void ExpectSaneModes(const std::string& screen) {
    EXPECT_NE(screen.find(" icanon"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" echo"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("-icanon"), std::string::npos) << screen;
  }

  fs::path dir_;
  e2e::SessionOptions options_;
  std::unique_ptr<e2e::TmuxSession> session_;
};

TEST_F(Lifetime, AStoppedFileManagerGivesTheShellItsPromptAndFgBringsTheScreenBack) {
  if (e2e::CommandOutput("command -v bash").empty()) GTEST_SKIP() << "no bash for a shell with job control";
  options_.env.push_back("PS1=READY$ ");
  session_ = e2e::TmuxSession::Start({"bash", "--norc", "--noprofile", "-i"}, options_);
  ASSERT_TRUE(session_);
  auto& s = *session_;
  ASSERT_TRUE(s.WaitFor("READY$")) << s.Capture();
  s.SendText(e2e::ShellQuote(kZol) + "\n");
  ASSERT_TRUE(s.WaitFor(kTitle)) << s.Capture();
  int zolmain = WaitOurs("ZOLMAIN.EXE", true);
  ASSERT_NE(zolmain, 0);

  // The signal goes to ZOLMAIN.EXE alone, while the job the shell started is ZOL.EXE, so the shell
  // reports "Stopped" only if the launcher stops as well.
  ASSERT_EQ(kill(zolmain, SIGTSTP), 0);
  ASSERT_TRUE(s.WaitFor("Stopped")) << "the shell never got the job back:\n" << s.Capture();
  s.SendText("stty -a; echo STTY-$((6*7))\n");  // the output, not the typed line
  ASSERT_TRUE(s.WaitFor("STTY-42")) << s.Capture();
  std::string screen = s.WaitQuiet();
  EXPECT_EQ(screen.find(kTitle), std::string::npos) << screen;
  ExpectSaneModes(screen);

  s.SendText("clear; fg\n");
  ASSERT_TRUE(s.WaitFor(kTitle)) << "fg did not bring the screen back:\n" << s.Capture();
  // The same pid shows that the stopped process went on and no new one was started.
  EXPECT_EQ(FindOurs("ZOLMAIN.EXE"), zolmain);
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitFor("終了しますか？")) << "the keys reach it again:\n" << s.Capture();
  s.SendKeys({"y"});
  // The typed line holds "$?", so only the shell's output can match "ZOL-EXIT=0".
  s.SendText("echo ZOL-EXIT=$?\n");
  ASSERT_TRUE(s.WaitFor("ZOL-EXIT=0")) << s.Capture();
}

TEST_F(Lifetime, KillingTheLauncherEndsTheFileManagerAndGivesTheTerminalBack) {
  // SIGKILL cannot be caught, so the launcher has no chance to tidy up, and the file manager has
  // to notice the loss by itself.
  for (int sig : {SIGKILL, SIGUSR1}) {
    SCOPED_TRACE(sig);
    // The shell waits for a line before it writes: what it writes while the
    // file manager is still putting the terminal back could land on the
    // program's screen, which goes with it.
    session_ = e2e::TmuxSession::StartShell(
        e2e::ShellQuote(kZol) + "; status=$?; read line; echo ZOL-EXIT=$status; stty -a; echo STTY-DONE", options_);
    ASSERT_TRUE(session_);
    auto& s = *session_;
    ASSERT_TRUE(s.WaitFor(kTitle)) << s.Capture();
    int launcher = WaitOurs("ZOL.EXE", true);
    ASSERT_NE(launcher, 0);
    ASSERT_NE(WaitOurs("ZOLMAIN.EXE", true), 0);

    ASSERT_EQ(kill(launcher, sig), 0);
    EXPECT_EQ(WaitOurs("ZOLMAIN.EXE", false, 5000), 0) << "the file manager outlived its launcher";
    // Feeds the shell's "read line", now that the file manager has gone.
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("STTY-DONE")) << s.Capture();
    std::string screen = s.WaitQuiet();
    // A shell reports a death by signal as 128 plus its number, so SIGKILL, 9, gives 137.
    EXPECT_NE(screen.find("ZOL-EXIT=" + std::to_string(128 + sig)), std::string::npos) << screen;
    EXPECT_EQ(screen.find(kTitle), std::string::npos) << "the program's screen has gone:\n" << screen;
    ExpectSaneModes(screen);
    // Both rounds use the same tag, so the old session must go before the next search for
    // processes.
    session_.reset();
  }
}

TEST_F(Lifetime, LostLauncherPagesEndTheRunWithAMessageNotACrash) {
  // The file is either unlinked or left in place but shortened, and both must end in the same
  // message.
  for (bool removed : {true, false}) {
    SCOPED_TRACE(removed ? "removed" : "cut short");
    session_ = e2e::TmuxSession::StartShell(e2e::ShellQuote(kZol) + "; echo ZOL-EXIT=$?; stty -a", options_);
    ASSERT_TRUE(session_);
    auto& s = *session_;
    ASSERT_TRUE(s.WaitFor(kTitle)) << s.Capture();
    // The launcher's handle is the unnamed one (the other is the history page).
    std::string pages;
    // Looks for a .pages file without a .name file beside it. The length test comes first because
    // the subtraction would wrap around on a name shorter than the suffix.
    for (const auto& e : fs::directory_iterator(dir_ / "emm")) {
      std::string n = e.path().filename();
      if (n.size() > 6 && n.substr(n.size() - 6) == ".pages" &&
          !fs::exists(dir_ / "emm" / (n.substr(0, n.size() - 6) + ".name")))
        pages = e.path();
    }
    ASSERT_FALSE(pages.empty());
    if (removed) {
      fs::remove(pages);
    } else {
      // 16384 bytes is one EMS page, so whatever the launcher kept beyond the first page is gone.
      fs::resize_file(pages, 16384);
    }
    // The quit dialog must still open with the pages lost; the message is looked for once the run
    // has ended.
    s.SendKeys({"Escape"});
    ASSERT_TRUE(s.WaitFor("終了しますか？")) << s.Capture();
    s.SendKeys({"y"});
    ASSERT_TRUE(s.WaitFor("ZOL-EXIT=")) << s.Capture();
    std::string screen = s.WaitQuiet();
    EXPECT_NE(screen.find("ランチャーの EMS ページが失われたので終了します。"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("異常終了"), std::string::npos) << screen;
    // The run must not report success, though the user left it through the ordinary quit dialog.
    EXPECT_EQ(screen.find("ZOL-EXIT=0"), std::string::npos) << screen;
    ExpectSaneModes(screen);
    session_.reset();
  }
}

}  // namespace
