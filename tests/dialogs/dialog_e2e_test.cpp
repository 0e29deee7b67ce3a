// One dialog on a real terminal: the program above runs in tmux at 80 x 25;
// the screen shows the dialog's frame and Japanese texts where RunDialog puts
// them, and after the answer the screen under it is back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

// Waits (up to 6 s) until `line` of the screen holds `text`; the rows then.
std::vector<std::string> WaitFor(TmuxSession& tmux, int line, const std::string& text) {
  auto holds = [&](const std::string& screen) { return TmuxSession::Line(screen, line).find(text) != std::string::npos; };
  tmux.WaitUntil(holds, 6000);
  return tmux.Rows();
}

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
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  auto tmux = TmuxSession::Start({std::string(ZOL_BINARY_DIR) + "/tests/dialogs/dialog_show"});
  ASSERT_TRUE(tmux);
  // 70 x 7 on 25 rows: columns 5 to 74, rows 9 to 15.
  std::vector<std::string> s = WaitFor(*tmux, 10, "同名のファイル");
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

  tmux->SendKeys({"u"});
  s = WaitFor(*tmux, 0, "result");
  ASSERT_EQ(s.size(), 25u);
  EXPECT_EQ(Rtrim(s[0]), "result 0 answer 1");
  EXPECT_EQ(s[12], Repeat("0123456789", 8));
  EXPECT_EQ(Rtrim(s[10]), "");
  tmux->SendKeys({"Enter"});
}

}  // namespace
