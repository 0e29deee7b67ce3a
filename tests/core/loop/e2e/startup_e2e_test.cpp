// `zol` in an 80 x 25 tmux window: the start-up screen of ZOLMAIN.EXE, then
// the quit dialog back through the launcher.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sandbox.h"
#include "screen_cells.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

TEST(StartupE2eTest, BannerOnRowZeroAndTwoPaneFramesSharingOneColumn) {
  const std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  ASSERT_TRUE(fs::exists(zol)) << zol;
  e2e::Sandbox sandbox("zol-e2e-startup");
  auto session = e2e::TmuxSession::Start({zol}, sandbox.Options());
  ASSERT_TRUE(session);
  e2e::TmuxSession& s = *session;

  ASSERT_TRUE(s.WaitFor("Ｚｏｌｉｘ", 15000)) << s.Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the frame be drawn whole

  std::string screen = s.Capture(/*with_colours=*/true, /*keep_trailing_blanks=*/true);
  const auto rows = e2e::ScreenCells(screen);
  ASSERT_GE(rows.size(), 24u) << screen;

  // Row 0: the title banner from column 0.
  std::string row0;
  for (const e2e::ScreenCell& c : rows[0]) row0 += c.text;
  EXPECT_EQ(row0.rfind("《 Ｚｏｌｉｘ 》", 0), 0u) << row0;

  // The shipped view (narrow tree pane) puts the shared column at 35; the
  // boxes span rows 1 to 23 of the 25-row screen.
  auto coloured = [&](size_t y, size_t x) { return x < rows[y].size() && rows[y][x].Coloured(); };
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
