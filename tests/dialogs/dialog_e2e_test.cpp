// One dialog on a real terminal: the program above runs in tmux at 80 x 25;
// the screen shows the dialog's frame and Japanese texts where RunDialog puts
// them, and after the answer the screen under it is back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

// A tmux server of its own for the test.
class Tmux {
 public:
  Tmux() : socket_("zol-dialogs-e2e-" + std::to_string(std::random_device{}())) {}
  ~Tmux() { Run(Tmux_() + " kill-server 2>/dev/null"); }
  bool Start(const std::string& program) {
    std::string cmd = Tmux_() +
                      " -u new-session -d -x 80 -y 25 -s t 'env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                      program + "; sleep 5' 2>&1";
    return Run(cmd).empty();
  }
  void Keys(const std::string& keys) { Run(Tmux_() + " send-keys -t t " + keys); }
  std::vector<std::string> Screen() {
    std::vector<std::string> lines;
    std::string all = Run(Tmux_() + " capture-pane -p -t t");
    size_t start = 0;
    for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(all.substr(start, nl - start));
    return lines;
  }
  // The screen once it has stopped changing (or the last one after the timeout).
  std::vector<std::string> QuietScreen() {
    std::vector<std::string> last = Screen();
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      std::vector<std::string> now = Screen();
      if (now == last && !now.empty() && now[0].find_first_not_of(' ') != std::string::npos) return now;
      last = now;
    }
    return last;
  }
  // Waits until `line` of the screen holds `text`.
  std::vector<std::string> WaitFor(size_t line, const std::string& text) {
    std::vector<std::string> now;
    for (int i = 0; i < 60; ++i) {
      now = Screen();
      if (now.size() > line && now[line].find(text) != std::string::npos) return now;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return now;
  }

 private:
  std::string Tmux_() const { return "tmux -L " + socket_; }
  std::string socket_;
};

std::string Rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(DialogOnTerminal, ShowsFrameAndJapaneseTextsAndRestoresTheScreen) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  ASSERT_TRUE(tmux.Start(std::string(ZOL_BINARY_DIR) + "/tests/dialogs/dialog_show"));
  // 70 x 7 on 25 rows: columns 5 to 74, rows 9 to 15.
  std::vector<std::string> s = tmux.WaitFor(10, "同名のファイル");
  ASSERT_EQ(s.size(), 25u);
  const std::string side = "     │";
  EXPECT_EQ(s[9], "     ┌" + Repeat("─", 68) + "┐");
  EXPECT_EQ(s[15], "     └" + Repeat("─", 68) + "┘");
  EXPECT_EQ(Rtrim(s[10]), side + "     同名のファイルが存在します。コピー動作を選択してください。     │");
  // Options at column 16, one below the other, up to the frame at column 74.
  auto option = [&](const std::string& label, int cells) {
    return side + std::string(10, ' ') + label + std::string(size_t(74 - 16 - cells), ' ') + "│";
  };
  EXPECT_EQ(s[13], option(" U:全て上書きコピーする ", 24));
  EXPECT_EQ(Rtrim(s[14]), option(" N:全て上書きコピーしない ", 26));
  // The row of digits under the dialog shows only outside it.
  std::string expected12 = option(" T:タイムスタンプの新しいファイルのみコピーする ", 48) + "56789";
  expected12.replace(0, 5, "01234");
  EXPECT_EQ(s[12], expected12);

  tmux.Keys("u");
  s = tmux.WaitFor(0, "result");
  ASSERT_EQ(s.size(), 25u);
  EXPECT_EQ(Rtrim(s[0]), "result 0 answer 1");
  EXPECT_EQ(s[12], Repeat("0123456789", 8));
  EXPECT_EQ(Rtrim(s[10]), "");
  tmux.Keys("Enter");
}

}  // namespace
