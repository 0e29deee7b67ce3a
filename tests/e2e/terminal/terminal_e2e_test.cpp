// The terminal fixture in a real terminal: what it draws comes out as the
// expected screen, keys typed there arrive as PC-98 key codes, and the
// terminal is given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "../../platform/terminal/pty_terminal.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

const std::string kFixture = ZOL_TERMINAL_FIXTURE;

std::string ScriptFile(const std::string& name, const std::string& text) {
  std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

TEST(TerminalE2E, ShowsJapaneseTextAFrameAndColours) {
  auto s = TmuxSession::Start({kFixture});
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->WaitFor("Keys (Q quits):"));
  std::string screen = s->WaitQuiet();
  std::string line;
  for (int i = 0; i < 28; ++i) line += "─";
  const char* expect[] = {
      "Zolix 端末テスト",
      "",
      nullptr,  // top of the frame, below
      "  │  日本語の表示              │",
      "  │  ｶﾀｶﾅ ABC 123              │",
      "  │  半角と全角                │",
      nullptr,
      "",
      "  赤  緑  青  黄反転  下線",  // "secret" stays hidden
  };
  for (int row = 0; row < 9; ++row) {
    std::string want = expect[row] ? expect[row] : "";
    if (row == 2) want = "  ┌" + line + "┐";
    if (row == 6) want = "  └" + line + "┘";
    EXPECT_EQ(TmuxSession::Line(screen, row), want) << "row " << row;
  }
  std::string colours = TmuxSession::Line(s->Capture(true), 8);
  // The attributes in force at each word: the colour sequences written just
  // before it (a colour already in force is not written again).
  auto attrs_before = [&colours](const std::string& text) {
    size_t at = colours.find(text), from = at;
    if (at == std::string::npos) return std::string("<not shown>");
    while (from > 0) {
      size_t esc = colours.rfind('\x1b', from - 1);
      if (esc == std::string::npos || colours.find('m', esc) != from - 1) break;
      from = esc;
    }
    return colours.substr(from, at - from);
  };
  const std::pair<const char*, std::vector<const char*>> words[] = {
      {"赤", {"\x1b[91m"}}, {"緑", {"\x1b[92m"}}, {"青", {"\x1b[94m"}}, {"黄反転", {"\x1b[7m", "\x1b[93m"}},
      {"下線", {"\x1b[4m"}}};
  for (const auto& [word, sgrs] : words) {
    for (const char* sgr : sgrs) {
      EXPECT_NE(attrs_before(word).find(sgr), std::string::npos) << word << ": " << sgr + 1 << " in " << colours;
    }
  }
  EXPECT_EQ(colours.find("secret"), std::string::npos);
  s->SendKeys({"q"});
  int status = -1;
  EXPECT_TRUE(s->WaitEnded(&status)) << s->Capture();
  EXPECT_EQ(status, 0);
}

TEST(TerminalE2E, KeysArriveAsPc98KeyCodesWithTheirShiftState) {
  auto s = TmuxSession::Start({kFixture});
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->WaitFor("Keys (Q quits):"));
  struct Case {
    std::vector<std::string> keys;
    const char* shows;
  } cases[] = {
      {{"Escape"}, "KEY 001B SHIFT 00 ESC 1"},  // a lone ESC, held meanwhile
      {{"F3"}, "KEY 6400 SHIFT 00"},
      {{"S-F3"}, "KEY 8400 SHIFT 01"},
      {{"C-r"}, "KEY 1312 SHIFT 10"},
      {{"M-a"}, "KEY 1D61 SHIFT 08"},
      {{"PPage"}, "KEY 3700 SHIFT 00"},
      {{"NPage"}, "KEY 3600 SHIFT 00"},
      {{"Home"}, "KEY 3E1A SHIFT 00"},
      {{"End"}, "KEY 3F00 SHIFT 00"},
      {{"KP*"}, "KEY 452A SHIFT 00"},
      {{"Up"}, "KEY 3A0B SHIFT 00"},
      {{"Enter"}, "KEY 1C0D SHIFT 00"},
      {{"A"}, "KEY 1D41 SHIFT 01"},
      {{"F12", "x"}, "KEY 2A78 SHIFT 08"},  // F12 latches GRPH...
      {{"F12", "z"}, "KEY 297A SHIFT 00"},  // ...and lets it go
  };
  for (const Case& c : cases) {
    s->SendKeys(c.keys);
    EXPECT_TRUE(s->WaitFor(c.shows, 3000)) << c.keys.back() << ": " << TmuxSession::Line(s->Capture(), 12);
  }
  // Sequences of other terminals, sent as they are.
  s->SendBytes("[1;5P");  // Ctrl+F1
  EXPECT_TRUE(s->WaitFor("KEY 9200 SHIFT 10", 3000));
  s->SendBytes("[[B");  // F2 of the Linux console
  EXPECT_TRUE(s->WaitFor("KEY 6300 SHIFT 00", 3000));
}

TEST(TerminalE2E, ScriptedKeysComeFirstThenTheTerminalTakesOver) {
  std::string keys = ScriptFile("e2e_keys_first.txt", "\"ab\" SHIFT+f3\n");
  auto s = TmuxSession::Start({kFixture}, {.env = {"ZOL_KEYS=" + keys}});
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->WaitFor("1D61 2D62 8400"));
  s->SendKeys({"c"});
  EXPECT_TRUE(s->WaitFor("1D61 2D62 8400 2B63"));
}

TEST(TerminalE2E, ResizingShowsAMessageWhileTooSmallThenTheScreenAgain) {
  auto s = TmuxSession::Start({kFixture});
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->WaitFor("日本語の表示"));
  s->Resize(60, 25);
  EXPECT_TRUE(s->WaitFor("terminal too small: need 80 x 20, now 60 x 25"));
  s->Resize(80, 15);
  EXPECT_TRUE(s->WaitFor("now 80 x 15"));
  s->Resize(100, 40);
  EXPECT_TRUE(s->WaitFor("日本語の表示"));
  s->Resize(80, 25);
  s->SendKeys({"x"});
  EXPECT_TRUE(s->WaitFor("KEY 2A78"));
  EXPECT_FALSE(s->Ended());
}

TEST(TerminalE2E, ATerminalTooSmallAtStartEndsWithAMessage) {
  auto s = TmuxSession::Start({kFixture}, {.columns = 70, .rows = 25});
  ASSERT_TRUE(s);
  int status = -1;
  ASSERT_TRUE(s->WaitEnded(&status));
  EXPECT_EQ(status, 1);
  EXPECT_NE(s->Capture().find("terminal too small: need 80 x 20, have 70 x 25"), std::string::npos)
      << s->Capture();
}

TEST(TerminalE2E, WithoutATerminalKeysComeFromTheScriptAndTheirEndEndsTheProgram) {
  struct Case {
    const char* script;  // null: no ZOL_KEYS at all
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"a wait 50 SHIFT+f3 hold ESC CTRL+R", 3,
       "KEY 1D61 SHIFT 00 ESC 0\nKEY 8400 SHIFT 01 ESC 0\nKEY 1312 SHIFT 10 ESC 1\n",
       "keyboard input has ended"},
      {"x q", 0, "KEY 2A78 SHIFT 00 ESC 0\nKEY 1071 SHIFT 00 ESC 0\n", ""},
      {nullptr, 3, "", "keyboard input has ended"},
      {"UP\nNONSENSE", 1, "", "line 2: unknown key 'NONSENSE'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::vector<std::string> env = {"ZOL_TERMINAL=none"};
    if (c.script) env.push_back("ZOL_KEYS=" + ScriptFile("e2e_headless_" + std::to_string(n++), c.script));
    e2e::RunResult r = e2e::RunCommand({kFixture}, env, 10000);
    const char* what = c.script ? c.script : "(no script)";
    EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << what << ": " << r.err;
  }
}

// The fixture on a pseudo-terminal of our own, as a child in its own session,
// with a cache of its own: a terminal type some other run found silent must
// not make this one skip the wait for its answers.
pid_t StartOnPty(platform::PtyTerminal& pty, const std::string& cache) {
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(pty.slave(), TIOCSCTTY, 0);
    dup2(pty.slave(), 0);
    dup2(pty.slave(), 1);
    dup2(pty.slave(), 2);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    unsetenv("ZOL_KEYS");
    unsetenv("ZOL_KEYS_FD");
    unsetenv("ZOL_TERMINAL");
    execl(kFixture.c_str(), kFixture.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool WaitExit(pid_t pid, int* status) {
  for (int i = 0; i < 500; ++i) {
    int ws = 0;
    if (waitpid(pid, &ws, WNOHANG) == pid) {
      *status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

TEST(TerminalE2E, TheTerminalIsGivenBackOnEveryWayOut) {
  struct Case {
    const char* way;
    const char* keys;  // typed, or
    int signal;        // sent
    int status;        // -1: any failure (a sanitizer reports the crash its own way)
  } cases[] = {
      {"quit key", "q", 0, 0},
      {"SIGTERM", nullptr, SIGTERM, 128 + SIGTERM},
      {"SIGINT", nullptr, SIGINT, 128 + SIGINT},
      {"SIGHUP", nullptr, SIGHUP, 128 + SIGHUP},
      {"crash", "k", 0, -1},
  };
  for (const Case& c : cases) {
    platform::PtyTerminal pty(25, 80, true);
    ASSERT_TRUE(pty.ok());
    const std::filesystem::path cache = std::filesystem::path(::testing::TempDir()) /
                                        ("terminal-e2e-cache-" + std::to_string(getpid()));
    std::filesystem::remove_all(cache);
    pid_t pid = StartOnPty(pty, cache.string());
    ASSERT_GT(pid, 0);
    bool drawn = false;
    for (int i = 0; i < 400 && !drawn; ++i) {
      drawn = pty.Output().find("Keys (Q quits):") != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(drawn) << c.way;
    EXPECT_NE(pty.Output().find("\x1b[>31u"), std::string::npos) << c.way << ": keyboard protocol on";
    struct termios raw_modes;
    tcgetattr(pty.master(), &raw_modes);
    EXPECT_FALSE(raw_modes.c_lflag & ICANON) << c.way;
    size_t before = pty.Bytes();
    if (c.keys) pty.Type(c.keys);
    if (c.signal) kill(pid, c.signal);
    int status = -1;
    ASSERT_TRUE(WaitExit(pid, &status)) << c.way;
    if (c.status >= 0) {
      EXPECT_EQ(status, c.status) << c.way;
    } else {
      EXPECT_NE(status, 0) << c.way;
    }
    pty.Quiet();
    std::string out = pty.Output().substr(before);
    EXPECT_NE(out.find("\x1b[<u"), std::string::npos) << c.way << ": keyboard protocol popped";
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << c.way << ": main screen back";
    EXPECT_NE(out.find("\x1b[?1l\x1b>"), std::string::npos) << c.way << ": keypad back";
    struct termios modes;
    tcgetattr(pty.master(), &modes);
    EXPECT_TRUE((modes.c_lflag & ICANON) && (modes.c_lflag & ECHO)) << c.way << ": line mode back";
    std::filesystem::remove_all(cache);
  }
}

}  // namespace
