// `zol` in an 80 x 25 tmux window with the shipped settings (quick view on,
// the narrow tree pane): the quick viewer following the file cursor, CTRL+V,
// and the help viewer giving the screen back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../lzh_builder.h"
#include "sandbox.h"
#include "screen_cells.h"
#include "tmux_session.h"

namespace zol::test {
namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "<< Quick Viewer >>";

class ViewersE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
    ASSERT_TRUE(fs::exists(zol)) << zol;
    e2e::SessionOptions options = sandbox_.Options();
    options.cwd = sandbox_.dir() + "/home/view";
    fs::create_directories(options.cwd);
    std::ofstream(options.cwd + "/A.TXT", std::ios::binary) << "alpha line\r\nsecond\r\n";
    std::ofstream(options.cwd + "/C.TXT", std::ios::binary) << "charlie\r\n";
    std::string archive;
    for (int i = 0; i < 3; ++i)
      archive += Level0("SUB\\E" + std::to_string(i) + ".TXT", DosDate(2010, 1, 2), DosTime(3, 4, 6), "data");
    std::ofstream(options.cwd + "/B.LZH", std::ios::binary) << archive << '\0';
    session_ = e2e::TmuxSession::Start({zol}, options);
    ASSERT_TRUE(session_);
    ASSERT_TRUE(session_->WaitFor("Exist", 15000)) << session_->Capture();
    Press("");
  }
  std::string Press(const std::string& key) {
    if (!key.empty()) session_->SendKeys({key});
    return screen_ = session_->WaitQuiet(200);
  }
  bool Shows(const std::string& text) const { return screen_.find(text) != std::string::npos; }
  // The quick viewer's rows as the screen shows them (columns 1-34).
  std::vector<std::string> WindowRows() const {
    std::vector<std::string> rows;
    for (int y = 2; y <= 22; ++y) {
      const std::string line = e2e::TmuxSession::Line(screen_, y);
      rows.push_back(line.substr(0, std::min<size_t>(line.size(), 35)));
    }
    return rows;
  }
  std::string WindowText() const {
    std::string all;
    for (const std::string& r : WindowRows()) all += r + "\n";
    return all;
  }
  // The name in the window's name line: "( B       .LZH )".
  std::string ShownName() const {
    for (const std::string& r : WindowRows()) {
      const size_t open = r.find("( ");
      if (open != std::string::npos && r.find(" )", open) != std::string::npos) {
        std::string cells = r.substr(open + 2, 12);
        std::string name = cells.substr(0, cells.find(' ')) + cells.substr(8);
        return name.substr(0, name.find_last_not_of(' ') + 1);
      }
    }
    return "";
  }

  e2e::Sandbox sandbox_{"zol-e2e-viewers"};
  std::unique_ptr<e2e::TmuxSession> session_;
  std::string screen_;
};

TEST_F(ViewersE2E, QuickViewFollowsTheFileCursor) {
  // In the tree pane there is no window; CTRL+V there only turns it off.
  EXPECT_FALSE(Shows(kTitle));
  Press("C-v");
  Press("Tab");
  EXPECT_FALSE(Shows(kTitle)) << screen_;
  Press("Tab");
  Press("C-v");  // on again
  Press("Tab");
  ASSERT_TRUE(Shows(kTitle)) << screen_;

  const std::map<std::string, std::string> content = {
      {"A.TXT", "alpha line"}, {"B.LZH", "E1      .TXT  10-01-02  3:04:06"}, {"C.TXT", "charlie"}};
  std::map<std::string, std::string> seen;
  for (int i = 0; i < 3; ++i) {
    const std::string name = ShownName();
    ASSERT_TRUE(content.count(name)) << "name line: '" << name << "'\n" << screen_;
    EXPECT_NE(WindowText().find(content.at(name)), std::string::npos) << name << "\n" << screen_;
    if (name == "B.LZH") {
      // Only the last path component, every entry.
      EXPECT_NE(WindowText().find("E0      .TXT"), std::string::npos) << screen_;
      EXPECT_EQ(WindowText().find("SUB"), std::string::npos) << screen_;
    }
    seen[name] = WindowText();
    Press("Down");
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NE(seen["A.TXT"], seen["C.TXT"]);

  // CTRL+V closes the window and gives the tree pane back; again, it opens.
  Press("C-v");
  EXPECT_FALSE(Shows(kTitle)) << screen_;
  Press("C-v");
  EXPECT_TRUE(Shows(kTitle)) << screen_;
  Press("Tab");
  EXPECT_FALSE(Shows(kTitle)) << screen_;
}

TEST_F(ViewersE2E, HelpPagesAndTheScreenBack) {
  auto cells = [&] {
    auto rows = e2e::ScreenCells(session_->Capture(true, true));
    // The clock may move on meanwhile.
    if (rows.size() > 23)
      for (size_t x = 70; x < rows[23].size(); ++x) rows[23][x] = e2e::ScreenCell{};
    std::vector<std::string> out;
    for (const auto& row : rows) {
      std::string line;
      // A blank shows no foreground colour: the terminal may write it with
      // the default one or with white.
      for (const e2e::ScreenCell& c : row)
        line += c.text + (c.text == " " ? '.' : char('0' + c.fg)) + (c.Coloured() ? "*" : " ");
      out.push_back(line);
    }
    return out;
  };
  const std::vector<std::string> before = cells();
  Press("End");  // HELP on a legacy terminal
  EXPECT_TRUE(Shows("Zolix ヘルプ  目次")) << screen_;
  EXPECT_TRUE(Shows("ESC:終了")) << screen_;
  Press("Down");
  EXPECT_TRUE(Shows("2 カーソルとペイン")) << screen_;
  EXPECT_FALSE(Shows("Zolix ヘルプ  目次")) << screen_;
  Press("Up");
  EXPECT_TRUE(Shows("Zolix ヘルプ  目次")) << screen_;
  Press("Escape");
  EXPECT_FALSE(Shows("ESC:終了")) << screen_;
  const std::vector<std::string> after = cells();
  ASSERT_EQ(after.size(), before.size());
  for (size_t y = 0; y < after.size(); ++y) EXPECT_EQ(after[y], before[y]) << "row " << y;
}

}  // namespace
}  // namespace zol::test
