// The browser's panes through `zol` in a real terminal. The shipped
// settings are in force: the narrow tree pane (the file pane from column 36,
// with the attribute letters) and the pattern on the path line.
#include <gtest/gtest.h>

#include <set>

#include "fixture_tree.h"
#include "tmux_session.h"

namespace zol::test {
namespace {

using e2e::TmuxSession;

class BrowseE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFixtureTree(&tree_);
    e2e::SessionOptions options;
    options.cwd = tree_.root.string();
    options.env = {"ZOL_DRIVES=C=" + tree_.root.string(), "XDG_CACHE_HOME=" + tree_.cache.string()};
    session_ = TmuxSession::Start({ZOL_EXE}, options);
    ASSERT_TRUE(session_);
    ASSERT_TRUE(session_->WaitFor("Exist")) << session_->Capture();
    screen_ = session_->WaitQuiet();
  }
  // The tree pane's text of a row (columns 1-34), trailing blanks cut.
  static std::string TreeRow(const std::string& screen, int row) {
    std::string line = Cells(TmuxSession::Line(screen, row), 1, 34);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
  // Columns x1..x2 of a captured line, counting a wide character as two.
  static std::string Cells(const std::string& line, int x1, int x2) {
    std::string out;
    int x = 0;
    for (size_t i = 0; i < line.size();) {
      const unsigned char c = uint8_t(line[i]);
      const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      const std::string ch = line.substr(i, n);
      // Half-width katakana (EF BD A1 - EF BE 9F) and box drawing are one cell.
      const bool wide = n == 3 && !(c == 0xEF && (uint8_t(line[i + 1]) == 0xBD || uint8_t(line[i + 1]) == 0xBE)) &&
                        !(c == 0xE2 && uint8_t(line[i + 1]) == 0x94);
      if (x >= x1 && x <= x2) out += ch;
      x += wide ? 2 : 1;
      i += n;
    }
    return out;
  }
  // The colour sequences written just before `text` on a captured line.
  static std::string SgrBefore(const std::string& line, const std::string& text) {
    size_t at = line.find(text);
    if (at == std::string::npos) return "<" + text + " not shown>";
    size_t from = at;
    while (from > 0) {
      size_t esc = line.rfind('\x1b', from - 1);
      if (esc == std::string::npos || line.find('m', esc) != from - 1) break;
      from = esc;
    }
    return line.substr(from, at - from);
  }
  std::string Wait() { return screen_ = session_->WaitQuiet(); }
  // One key, and the screen once it has settled (a key waiting behind
  // another is dropped by the program's key reads, as on the real machine).
  std::string Press(const std::string& key) {
    session_->SendKeys({key});
    return Wait();
  }
  static std::string FileRow(const std::string& screen, int row) { return Cells(TmuxSession::Line(screen, row), 36, 78); }

  FixtureTree tree_;
  std::unique_ptr<TmuxSession> session_;
  std::string screen_;
};

TEST_F(BrowseE2E, TheTreeIsDrawnWithItsConnectors) {
  EXPECT_EQ(TreeRow(screen_, 2), "C:\\");
  // Four directories in the root, SRC\LIB and the minutes below the documents.
  std::vector<std::string> rows;
  for (int r = 3; r < 9; ++r) rows.push_back(TreeRow(screen_, r));
  int roots = 0, lastRoots = 0;
  for (const std::string& r : rows) {
    if (r.rfind("├───", 0) == 0) ++roots;
    if (r.rfind("└───", 0) == 0) ++roots, ++lastRoots;
  }
  EXPECT_EQ(roots, 4) << screen_;
  EXPECT_EQ(lastRoots, 1);
  EXPECT_TRUE(rows[5].rfind("└───", 0) == 0 || rows[5].rfind("    └───", 0) == 0) << "the last row ends the tree: " << rows[5];
  EXPECT_EQ(TreeRow(screen_, 9), "");
  bool sawLib = false, sawJapanese = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find("LIB") != std::string::npos) {
      sawLib = true;
      const bool srcLast = rows[i - 1] == "└───SRC";
      EXPECT_EQ(rows[i], srcLast ? "    └───LIB" : "│   └───LIB");
      EXPECT_NE(rows[i - 1].find("SRC"), std::string::npos);
    }
    sawJapanese |= rows[i].find("資料") != std::string::npos;
  }
  EXPECT_TRUE(sawLib && sawJapanese) << screen_;
}

TEST_F(BrowseE2E, FileRowsShowSizesDatesAndColours) {
  EXPECT_EQ(FileRow(screen_, 2), "README  .TXT       1500 23-04-05  6:07 ____");
  EXPECT_NE(TmuxSession::Line(screen_, 23).find("Exist   1 Files      1,500 Bytes"), std::string::npos);
  EXPECT_NE(TmuxSession::Line(screen_, 1).find("c:\\"), std::string::npos);
  // Into SRC: its files, the read-only one in green.
  for (int i = 0; i < 8 && TmuxSession::Line(screen_, 1).find("c:\\src") == std::string::npos; ++i) Press("Down");
  ASSERT_NE(TmuxSession::Line(screen_, 1).find("c:\\src"), std::string::npos) << screen_;
  std::set<std::string> files;
  for (int r = 2; r < 4; ++r) files.insert(FileRow(screen_, r));
  EXPECT_EQ(files, (std::set<std::string>{"MAIN    .C      1234567 24-03-09  7:05 ____",
                                          "RO      .TXT          3 24-03-09  7:06 R___"}));
  const std::string colours = session_->Capture(true);
  int roRow = FileRow(screen_, 2).rfind("RO", 0) == 0 ? 2 : 3;
  const std::string line = TmuxSession::Line(colours, roRow);
  EXPECT_NE(SgrBefore(line, "RO      .TXT").find("[92m"), std::string::npos) << "read-only in green: " << line;
  EXPECT_NE(SgrBefore(TmuxSession::Line(colours, 5 - roRow), "MAIN").find("[97m"), std::string::npos);
  EXPECT_NE(TmuxSession::Line(screen_, 23).find("Exist   2 Files  1,234,570 Bytes"), std::string::npos);
}

TEST_F(BrowseE2E, AMarkIsKeptAcrossADirectoryChange) {
  // The root's file, marked: RIGHT into the file pane, SPACE, LEFT back.
  Press("Right");
  Press("Space");
  EXPECT_NE(TmuxSession::Line(screen_, 23).find("Marked   1 Files      1,500 Bytes"), std::string::npos) << screen_;
  Press("Left");
  Press("Down");
  EXPECT_EQ(TmuxSession::Line(screen_, 2).find("README"), std::string::npos) << "another directory: " << screen_;
  Press("Up");
  const std::string colours = TmuxSession::Line(session_->Capture(true), 2);
  EXPECT_NE(SgrBefore(colours, "README").find("[96m"), std::string::npos) << "marked in cyan: " << colours;
  EXPECT_NE(TmuxSession::Line(screen_, 23).find("Marked   1 Files"), std::string::npos);
}

TEST_F(BrowseE2E, TheDriveWindowShowsTheDrive) {
  session_->SendKeys({"i"});
  ASSERT_TRUE(session_->WaitFor("ドライブ番号"));
  Wait();
  EXPECT_NE(screen_.find("ドライブ番号　　C:"), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("通常のドライブ"), std::string::npos);
  EXPECT_NE(screen_.find("不可能"), std::string::npos);
  EXPECT_NE(screen_.find("ＤＯＳバージョン　5.00"), std::string::npos);
  EXPECT_NE(screen_.find("C:\\"), std::string::npos);
  EXPECT_NE(screen_.find("512 バイト"), std::string::npos) << "bytes per sector";
  Press("Enter");
  EXPECT_EQ(screen_.find("ドライブ番号"), std::string::npos);
}

TEST_F(BrowseE2E, TheTreeKeySavesTheTreeFile) {
  session_->SendKeys({"t"});
  ASSERT_TRUE(session_->WaitFor("ツリー情報を再検索後"));
  Press("y");
  bool saved = false;
  for (const auto& e : fs::recursive_directory_iterator(tree_.cache)) saved |= e.is_regular_file() && e.file_size() == 6 * 16 + 2;
  EXPECT_TRUE(saved) << "six directories and the end mark";
}

}  // namespace
}  // namespace zol::test
