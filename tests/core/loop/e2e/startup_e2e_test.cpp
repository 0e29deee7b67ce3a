// `zol` in an 80 x 25 tmux window: the start-up screen of ZOLMAIN.EXE, then
// the quit dialog back through the launcher.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

// One terminal cell as tmux shows it: its text and whether it is coloured
// (reverse video or a background colour).
struct Cell {
  std::string text;
  bool coloured = false;
};

// Terminal columns a UTF-8 character takes: the CJK and full-width ranges take two.
int Columns(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                 (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                 (c >= 0xFFE0 && c <= 0xFFE6)
             ? 2
             : 1;
}

// The attributes in force; `capture-pane -e` carries them from line to line.
struct Sgr {
  bool reverse = false;
  bool background = false;  // a background other than black or the default
};

// A line of `capture-pane -e` output turned into cells.
std::vector<Cell> ParseLine(const std::string& line, Sgr* sgr) {
  std::vector<Cell> cells;
  bool& reverse = sgr->reverse;
  bool& background = sgr->background;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      size_t end = line.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') {
        std::string params = line.substr(i + 2, end - i - 2);
        if (params.empty()) params = "0";
        std::vector<int> ps;
        size_t p = 0;
        while (p <= params.size()) {
          size_t q = params.find(';', p);
          if (q == std::string::npos) q = params.size();
          ps.push_back(std::atoi(params.substr(p, q - p).c_str()));
          p = q + 1;
        }
        for (size_t k = 0; k < ps.size(); ++k) {
          int v = ps[k];
          if (v == 0) reverse = background = false;
          else if (v == 7) reverse = true;
          else if (v == 27) reverse = false;
          else if ((v >= 41 && v <= 47) || (v >= 100 && v <= 107)) background = true;
          else if (v == 40 || v == 49) background = false;
          else if (v == 48) {
            background = true;
            k += (k + 1 < ps.size() && ps[k + 1] == 5) ? 2 : 4;
          } else if (v == 38) {
            k += (k + 1 < ps.size() && ps[k + 1] == 5) ? 2 : 4;
          }
        }
      }
      i = end + 1;
      continue;
    }
    unsigned char b = static_cast<unsigned char>(line[i]);
    size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len && i + k < line.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    Cell cell{line.substr(i, len), reverse || background};
    cells.push_back(cell);
    if (Columns(c) == 2) cells.push_back(Cell{"", cell.coloured});
    i += len;
  }
  return cells;
}

class StartupE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zol-e2e-startup-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "run");
    ::chmod((dir_ / "run").c_str(), 0700);
  }
  void TearDown() override {
    session_.reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::unique_ptr<e2e::TmuxSession> session_;
};

TEST_F(StartupE2eTest, BannerOnRowZeroAndTwoPaneFramesSharingOneColumn) {
  const std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  ASSERT_TRUE(fs::exists(zol)) << zol;
  e2e::SessionOptions options;
  options.cwd = (dir_ / "home").string();
  options.env = {"HOME=" + (dir_ / "home").string(), "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                 "XDG_CACHE_HOME=" + (dir_ / "cache").string(), "ZOL_EMM_DIR=" + (dir_ / "emm").string()};
  session_ = e2e::TmuxSession::Start({zol}, options);
  ASSERT_TRUE(session_);
  e2e::TmuxSession& s = *session_;

  ASSERT_TRUE(s.WaitFor("Ｚｏｌｉｘ", 15000)) << s.Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the frame be drawn whole

  std::vector<std::vector<Cell>> rows;
  std::string screen = s.Capture(/*with_colours=*/true, /*keep_trailing_blanks=*/true);
  Sgr sgr;
  for (size_t start = 0; start < screen.size();) {
    size_t end = screen.find('\n', start);
    if (end == std::string::npos) end = screen.size();
    rows.push_back(ParseLine(screen.substr(start, end - start), &sgr));
    start = end + 1;
  }
  ASSERT_GE(rows.size(), 24u) << screen;

  // Row 0: the title banner from column 0.
  std::string row0;
  for (const Cell& c : rows[0]) row0 += c.text;
  EXPECT_EQ(row0.rfind("《 Ｚｏｌｉｘ 》", 0), 0u) << row0;

  // The shipped view (narrow tree pane) puts the shared column at 35; the
  // boxes span rows 1 to 23 of the 25-row screen.
  auto coloured = [&](size_t y, size_t x) { return x < rows[y].size() && rows[y][x].coloured; };
  for (size_t x = 0; x < 80; ++x) {
    EXPECT_TRUE(coloured(1, x)) << "top edge, column " << x;
    EXPECT_TRUE(coloured(23, x)) << "bottom edge, column " << x;
  }
  // Row 2 holds the tree cursor on the drive's root line.
  for (size_t y = 3; y <= 22; ++y) {
    for (size_t x = 0; x < 80; ++x) {
      bool edge = x == 0 || x == 35 || x == 79;
      ASSERT_EQ(coloured(y, x), edge) << "row " << y << ", column " << x << "\n" << screen;
    }
  }

  // The quit dialog answered Y leaves for the launcher, which ends.
  s.SendKeys({"Escape"});
  s.WaitFor("終了しますか", 15000);
  s.SendKeys({"y"});
  int status = -1;
  EXPECT_TRUE(s.WaitEnded(&status, 15000)) << s.Capture();
  EXPECT_EQ(status, 0) << s.Capture();
}

}  // namespace
