// A user's customisation from end to end: a copy of the program directory,
// its ZOL.CFG edited (UTF-8, as a Linux editor writes it) for the wide tree
// pane and another frame colour, its ZOLCUST.EXE run, and Zolix started
// from it showing both.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "run_command.h"
#include "sandbox.h"
#include "screen_cells.h"
#include "tmux_session.h"
#include "../../support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) { return zol::test::ReadFileBytes(p); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find("\n" + from + "\n");
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at + 1, from.size(), to);
  return text;
}

TEST(CustomiseE2eTest, WideTreePaneAndFrameColourFromAnEditedSettingsFile) {
  e2e::Sandbox sandbox("zol-e2e-cust");
  const fs::path program = fs::path(sandbox.dir()) / "zol";
  fs::copy(ZOL_PROGRAM_DIR, program, fs::copy_options::recursive);
  std::string cfg = ReadText(fs::path(ZOL_SOURCE_DIR) / "data/ZOL.CFG");
  cfg = Replace(cfg, "ViewMode = 00001111", "ViewMode = 00001110");
  cfg = Replace(cfg, "Color_Frame = 10000101", "Color_Frame = 11000101");  // yellow, reverse
  std::ofstream(program / "ZOL.CFG", std::ios::binary | std::ios::trunc) << cfg;

  e2e::RunResult cust = e2e::RunCommand({(program / "ZOLCUST.EXE").string()});
  ASSERT_EQ(cust.status, 0) << cust.out << cust.err;
  EXPECT_EQ(cust.out, "ＺＯＬのカスタマイズが完了しました。\n");

  auto session = e2e::TmuxSession::Start({(program / "ZOL.EXE").string()}, sandbox.Options());
  ASSERT_TRUE(session);
  e2e::TmuxSession& s = *session;
  ASSERT_TRUE(s.WaitFor("Ｚｏｌｉｘ", 15000)) << s.Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the frame be drawn whole

  const std::string screen = s.Capture(/*with_colours=*/true, /*keep_trailing_blanks=*/true);
  const auto rows = e2e::ScreenCells(screen);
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
