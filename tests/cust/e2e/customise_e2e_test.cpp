// A user's customisation from end to end: a copy of the program directory,
// its ZOL.CFG edited (UTF-8, as a Linux editor writes it) for the wide tree
// pane and another frame colour, its ZOLCUST.EXE run, and Zolix started
// from it showing both.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

// One cell of `capture-pane -e`: its foreground colour (SGR 30-37, -1 for
// the default) and whether it is shown in reverse.
struct Cell {
  int fg = -1;
  bool reverse = false;
};

std::vector<Cell> ParseRow(const std::string& line, Cell* pen) {
  std::vector<Cell> cells;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      size_t end = line.find_first_not_of("0123456789;", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') {
        std::vector<int> ps;
        std::string params = line.substr(i + 2, end - i - 2);
        for (size_t p = 0; p <= params.size();) {
          size_t q = params.find(';', p);
          if (q == std::string::npos) q = params.size();
          ps.push_back(std::atoi(params.substr(p, q - p).c_str()));
          p = q + 1;
        }
        for (size_t k = 0; k < ps.size(); ++k) {
          int v = ps[k];
          if (v == 0) *pen = Cell{};
          else if (v == 7) pen->reverse = true;
          else if (v == 27) pen->reverse = false;
          else if (v >= 30 && v <= 37) pen->fg = v - 30;
          else if (v >= 90 && v <= 97) pen->fg = v - 90;
          else if (v == 39) pen->fg = -1;
          else if (v == 38 || v == 48) {
            bool indexed = k + 1 < ps.size() && ps[k + 1] == 5;
            if (v == 38 && indexed && k + 2 < ps.size()) pen->fg = ps[k + 2] % 8;
            k += indexed ? 2 : 4;
          }
        }
      }
      i = end + 1;
      continue;
    }
    unsigned char b = static_cast<unsigned char>(line[i]);
    size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    cells.push_back(*pen);
    // Full-width characters take two cells (none lie on the frame columns looked at).
    if (len == 3 && b >= 0xE3) cells.push_back(*pen);
    i += len;
  }
  return cells;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find("\n" + from + "\n");
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at + 1, from.size(), to);
  return text;
}

class CustomiseE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zol-e2e-cust-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char* d : {"home", "run", "zol"}) fs::create_directories(dir_ / d);
    ::chmod((dir_ / "run").c_str(), 0700);
  }
  void TearDown() override {
    session_.reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::unique_ptr<e2e::TmuxSession> session_;
};

TEST_F(CustomiseE2eTest, WideTreePaneAndFrameColourFromAnEditedSettingsFile) {
  const fs::path program = dir_ / "zol";
  fs::copy(ZOL_PROGRAM_DIR, program, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string cfg = ReadText(fs::path(ZOL_SOURCE_DIR) / "data/ZOL.CFG");
  cfg = Replace(cfg, "ViewMode = 00001111", "ViewMode = 00001110");
  cfg = Replace(cfg, "Color_Frame = 10000101", "Color_Frame = 11000101");  // yellow, reverse
  std::ofstream(program / "ZOL.CFG", std::ios::binary | std::ios::trunc) << cfg;

  e2e::RunResult cust = e2e::RunCommand({(program / "ZOLCUST.EXE").string()});
  ASSERT_EQ(cust.status, 0) << cust.out << cust.err;
  EXPECT_EQ(cust.out, "ＺＯＬのカスタマイズが完了しました。\n");

  e2e::SessionOptions options;
  options.cwd = (dir_ / "home").string();
  options.env = {"HOME=" + (dir_ / "home").string(), "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                 "XDG_CACHE_HOME=" + (dir_ / "cache").string(), "ZOL_EMM_DIR=" + (dir_ / "emm").string()};
  session_ = e2e::TmuxSession::Start({(program / "ZOL.EXE").string()}, options);
  ASSERT_TRUE(session_);
  e2e::TmuxSession& s = *session_;
  ASSERT_TRUE(s.WaitFor("Ｚｏｌｉｘ", 15000)) << s.Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the frame be drawn whole

  const std::string screen = s.Capture(/*with_colours=*/true, /*keep_trailing_blanks=*/true);
  std::vector<std::vector<Cell>> rows;
  Cell pen;
  for (size_t start = 0; start < screen.size();) {
    size_t end = screen.find('\n', start);
    if (end == std::string::npos) end = screen.size();
    rows.push_back(ParseRow(screen.substr(start, end - start), &pen));
    start = end + 1;
  }
  ASSERT_GE(rows.size(), 24u) << screen;
  auto frame = [&](size_t y, size_t x) {
    return x < rows[y].size() && rows[y][x].reverse && rows[y][x].fg == 3;  // yellow
  };
  // The wide tree pane: the two boxes share column 40, not 35.
  for (size_t y = 3; y <= 22; ++y) {
    EXPECT_TRUE(frame(y, 0)) << y;
    EXPECT_TRUE(frame(y, 40)) << y << "\n" << screen;
    EXPECT_TRUE(frame(y, 79)) << y;
    EXPECT_FALSE(frame(y, 35)) << y;
  }
  for (size_t x = 0; x < 80; ++x) EXPECT_TRUE(frame(1, x)) << "top edge, column " << x;

  s.SendKeys({"Escape"});
  s.WaitFor("終了しますか", 15000);
  s.SendKeys({"y"});
  int status = -1;
  EXPECT_TRUE(s.WaitEnded(&status, 15000)) << s.Capture();
  EXPECT_EQ(status, 0);
}

}  // namespace
