// The launcher in a real terminal: a command list whose programs print text,
// the wait for a key on the last row, and the restart of the file manager.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/sjis/sjis.h"

#include "launcher_harness.h"
#include "tmux_session.h"

namespace launcher_test {
namespace {

using e2e::TmuxSession;
using Rows = std::vector<std::string>;

bool Contains(const Rows& rows, const std::string& text) {
  for (const std::string& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

// The 25 rows of a screen.
Rows RowsOf(const std::string& screen) {
  Rows rows;
  for (int r = 0; r < 25; ++r) rows.push_back(TmuxSession::Line(screen, r));
  return rows;
}

Rows Screen(TmuxSession& tmux) { return RowsOf(tmux.Capture()); }

// Polls the screen until `ready` holds (true) or the timeout passed (false).
bool WaitFor(TmuxSession& tmux, const std::function<bool(const Rows&)>& ready, int timeout_ms = 10000) {
  return tmux.WaitUntil([&](const std::string& screen) { return ready(RowsOf(screen)); }, timeout_ms);
}

// Whether the launcher has ended with status 0.
bool EndedWithZero(TmuxSession& tmux) {
  int status = -1;
  return tmux.WaitEnded(&status) && status == 0;
}

class Terminal : public LauncherWorld {
 protected:
  // The launcher started in drive C:'s root with the world's environment.
  std::unique_ptr<TmuxSession> Start() {
    e2e::SessionOptions options;
    options.cwd = drive_;
    options.env = {"FIXTURE_DIR=" + fx_,           "ZOL_EMM_DIR=" + emm_, "XDG_RUNTIME_DIR=" + xdg_,
                   "ZOL_DRIVES=C=" + drive_,       "ARGDUMP_OUT=" + argdump_out_,
                   "PATH=" + bin_ + ":/usr/bin:/bin"};
    options.unset = {"ZOL", "ZOL_LASTDIR", "ZOL_MACHINE_FD"};
    return TmuxSession::Start({zol_exe_}, options);
  }
};

TEST_F(Terminal, ListOutputStaysUntilAKeyThenZolmainRestarts) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Step(1, "request 1\nline argdump こんにちは\nline echo 日本語の出力\n");
  Step(2, "print RESTARTED\n");
  auto tmux = Start();
  ASSERT_TRUE(tmux);
  ASSERT_TRUE(WaitFor(*tmux, [](const Rows& r) { return r[24].find("何かキーを押してください。") == 0; }))
      << ::testing::PrintToString(Screen(*tmux));
  Rows screen = Screen(*tmux);
  EXPECT_TRUE(Contains(screen, "argdump: こんにちは"));
  EXPECT_TRUE(Contains(screen, "日本語の出力"));
  EXPECT_EQ(Runs(), 1);  // still waiting: nothing restarted yet

  tmux->SendKeys({"x"});
  ASSERT_TRUE(EndedWithZero(*tmux)) << ::testing::PrintToString(Screen(*tmux));
  EXPECT_EQ(Runs(), 2);
  EXPECT_TRUE(Contains(Screen(*tmux), "RESTARTED"));
  EXPECT_FALSE(Contains(Screen(*tmux), "何かキーを押してください。"));  // the wait line is gone
  int handle = std::atoi(Record(1)["arg1"].c_str());
  EXPECT_EQ(Record(2)["arg1"], std::to_string(handle | 0x8000));
}

TEST_F(Terminal, RequestMinusTwoRestartsAtOnceAndTypePages) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "行 " + std::to_string(i) + "\r\n";
  std::string sjis;
  ASSERT_TRUE(platform::Utf8ToSjis(text, &sjis));
  WriteFile(drive_ + "/long.txt", sjis);
  Step(1, "request -2\nline type LONG.TXT\n");
  Step(2, "print RESTARTED\n");
  auto tmux = Start();
  ASSERT_TRUE(tmux);
  // The first page: 24 lines and the pager's prompt.
  ASSERT_TRUE(WaitFor(*tmux, [](const Rows& r) { return r[24].find("-- 続く --") == 0; }))
      << ::testing::PrintToString(Screen(*tmux));
  EXPECT_TRUE(Contains(Screen(*tmux), "行 24"));
  EXPECT_FALSE(Contains(Screen(*tmux), "行 25"));
  tmux->SendKeys({"Enter"});  // one line more
  ASSERT_TRUE(WaitFor(*tmux, [](const Rows& r) { return Contains(r, "行 25") && r[24].find("-- 続く --") == 0; }));
  EXPECT_FALSE(Contains(Screen(*tmux), "行 26"));
  tmux->SendKeys({"q"});
  ASSERT_TRUE(EndedWithZero(*tmux)) << ::testing::PrintToString(Screen(*tmux));
  EXPECT_FALSE(Contains(Screen(*tmux), "行 26"));
  EXPECT_TRUE(Contains(Screen(*tmux), "RESTARTED"));
  EXPECT_EQ(Runs(), 2);
}

TEST_F(Terminal, ScreenSaverFromTheProgramDirectoryEndsOnAKey) {
#ifndef SAVER_EXE
  GTEST_SKIP() << "the saver is not built";
#else
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  std::filesystem::copy_file(SAVER_EXE, prog_ + "/saver");
  // What the file manager hands over: the program directory and ScrSaver.
  Step(1, "request -2\nline Z:\\saver \n");
  Step(2, "print RESTARTED\n");
  auto tmux = Start();
  ASSERT_TRUE(tmux);
  auto only_the_mark = [](const Rows& r) {
    int marks = 0;
    for (const std::string& row : r) {
      if (row.find_first_not_of(' ') == std::string::npos) continue;
      if (row.find("Zolix") == std::string::npos) return false;
      ++marks;
    }
    return marks == 1;
  };
  ASSERT_TRUE(WaitFor(*tmux, only_the_mark)) << ::testing::PrintToString(Screen(*tmux));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Runs(), 1);  // the saver is still on
  tmux->SendKeys({"a"});
  ASSERT_TRUE(EndedWithZero(*tmux)) << ::testing::PrintToString(Screen(*tmux));
  EXPECT_TRUE(Contains(Screen(*tmux), "RESTARTED"));
  EXPECT_EQ(Runs(), 2);
#endif
}

}  // namespace
}  // namespace launcher_test
