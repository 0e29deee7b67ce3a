// The harness's own promises: the command gets the options it was given
// (and the leak check off unless told otherwise), its last screen and exit
// status stay readable, and ending a session leaves no process behind, not
// even one that ignores SIGTERM or has been re-parented away from its pane.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "process_tree.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/zol-e2e-session-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The process whose number the command wrote to `name` in dir_.
  e2e::ProcessId WrittenProcess(const std::string& name) {
    int pid = 0;
    for (int i = 0; i < 400 && !pid; ++i) {
      std::ifstream(dir_ / name) >> pid;
      if (!pid) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    e2e::ProcessId p;
    EXPECT_TRUE(pid && e2e::FindProcess(pid, &p)) << name << ": " << pid;
    return p;
  }
  fs::path dir_;
};

TEST_F(SessionTest, TheCommandGetsItsDirectoryAndEnvironmentAndItsLastScreenStays) {
  setenv("ZOL_E2E_DROPPED", "inherited", 1);
  e2e::SessionOptions options;
  options.cwd = dir_.string();
  options.env = {"ZOL_E2E_GIVEN=a b'c"};
  options.unset = {"ZOL_E2E_DROPPED"};
  auto s = TmuxSession::StartShell("pwd; echo \"G=$ZOL_E2E_GIVEN D=${ZOL_E2E_DROPPED-none} L=$LC_ALL\"; exit 7",
                                   options);
  unsetenv("ZOL_E2E_DROPPED");
  ASSERT_TRUE(s);
  int status = -1;
  ASSERT_TRUE(s->WaitEnded(&status)) << s->Capture();
  EXPECT_EQ(status, 7);
  // The pane is dead but shows just what the command wrote, on every row.
  std::vector<std::string> rows = s->Rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], dir_.string());
  EXPECT_EQ(rows[1], "G=a b'c D=none L=C.UTF-8");
  for (size_t r = 2; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << "row " << r;
}

// Sessions side by side must not meet in the user's EMS and runtime
// directories unless a test asks for that.
TEST_F(SessionTest, EachSessionHasItsOwnEmsAndRuntimeDirectoryUnlessToldOtherwise) {
  setenv("ZOL_EMM_DIR", "/users/own/emm", 1);
  setenv("XDG_RUNTIME_DIR", "/users/own/run", 1);
  const std::string show = "echo \"E=$ZOL_EMM_DIR\"; echo \"R=$XDG_RUNTIME_DIR\"; stat -c %a \"$XDG_RUNTIME_DIR\"";
  auto shown = [&](const e2e::SessionOptions& options) {
    auto s = TmuxSession::StartShell(show, options);
    EXPECT_TRUE(s);
    int status = -1;
    if (!s || !s->WaitEnded(&status)) return std::vector<std::string>{};
    std::vector<std::string> rows = s->Rows();
    rows.resize(3);
    return rows;
  };
  std::vector<std::string> first = shown({}), second = shown({});
  e2e::SessionOptions given;
  given.env = {"ZOL_EMM_DIR=" + (dir_ / "emm").string()};
  std::vector<std::string> named = shown(given);
  e2e::SessionOptions sharing;
  sharing.share_user_state = true;
  std::vector<std::string> shared = shown(sharing);
  unsetenv("ZOL_EMM_DIR");
  unsetenv("XDG_RUNTIME_DIR");

  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].rfind("E=/tmp/", 0), 0u) << first[0];
  EXPECT_EQ(first[1].rfind("R=/tmp/", 0), 0u) << first[1];
  EXPECT_EQ(first[2], "700");
  EXPECT_NE(first[0], second[0]);
  EXPECT_NE(first[1], second[1]);
  EXPECT_EQ(named[0], "E=" + (dir_ / "emm").string());
  EXPECT_EQ(named[1].rfind("R=/tmp/", 0), 0u) << named[1];
  EXPECT_EQ(shared[0], "E=/users/own/emm");
  EXPECT_EQ(shared[1], "R=/users/own/run");
}

TEST_F(SessionTest, SanitizerLeakChecksAreOffUnlessTheCallerSaysOtherwise) {
  const char* ours = getenv("ASAN_OPTIONS");
  const std::string added = std::string(ours && *ours ? std::string(ours) + ":" : "") + "detect_leaks=0";
  struct Case {
    std::vector<std::string> env;
    std::string shows;
  } cases[] = {
      {{}, added},
      {{"ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"}, "detect_leaks=1:halt_on_error=1"},
      {{"ASAN_OPTIONS="}, ""},
  };
  const std::string show = "echo \"[$ASAN_OPTIONS]\"";
  for (const Case& c : cases) {
    const std::string want = "[" + c.shows + "]";
    auto s = TmuxSession::StartShell(show, {.env = c.env});
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->WaitEnded(nullptr)) << s->Capture();
    // Under load tmux can report the shell's end before it has drawn the
    // shell's last output, so give the line a moment to arrive.
    s->WaitUntil([&](const std::string& screen) { return TmuxSession::Line(screen, 0) == want; }, 3000);
    EXPECT_EQ(TmuxSession::Line(s->Capture(), 0), want) << "in a session";
    e2e::RunResult r = e2e::RunCommand({"/bin/sh", "-c", show}, c.env);
    EXPECT_EQ(r.out, want + "\n") << "run without a terminal";
  }
}

// Each command leaves processes that a plain kill of the tmux server would
// not take along: they ignore SIGHUP and SIGTERM, and one has lost its
// parent before the session ends.
TEST_F(SessionTest, EndingTheSessionEndsEveryProcessStartedUnderIt) {
  const std::string stubborn = "sh -c 'trap \"\" HUP TERM; echo $$ > \"$PIDS/$0\"; exec sleep 600' ";
  struct Case {
    const char* what;
    std::string command;
    std::vector<std::string> written;
  } cases[] = {
      {"still running: a child of the pane and an orphan re-parented away",
       stubborn + "child & (" + stubborn + "orphan &); wait", {"child", "orphan"}},
      // The command waits for its child to be set up (ignoring SIGHUP) before
      // it ends, or the pane's hang-up could take the child first.
      {"the command has ended; its background child stays",
       stubborn + "left & while [ ! -s \"$PIDS/left\" ]; do sleep 0.05; done", {"left"}},
  };
  for (const Case& c : cases) {
    auto s = TmuxSession::StartShell(c.command, {.env = {"PIDS=" + dir_.string()}});
    ASSERT_TRUE(s) << c.what;
    std::vector<e2e::ProcessId> started;
    for (const std::string& name : c.written) started.push_back(WrittenProcess(name));
    for (const e2e::ProcessId& p : started) ASSERT_TRUE(e2e::Running(p)) << c.what << ": " << p.pid;
    s.reset();
    for (const e2e::ProcessId& p : started) EXPECT_FALSE(e2e::Running(p)) << c.what << ": " << p.pid << " is left";
  }
}

}  // namespace
