// Copy through the main loop: C, the destination drive, RETURN; and the ways
// out of a pending copy. The destination header never outlives it.
#include "loop_fixture.h"

#include "core/banner.h"
#include "panel/marks.h"

namespace zol {
namespace {

using TransferLoop = LoopTest;

// Row 0 shows the banner and nothing after it, in the normal attribute.
void ExpectBannerRow() {
  const std::string banner = TitleBanner();
  const std::string row = ScreenRow(0);
  EXPECT_EQ(row.substr(0, banner.size()), banner);
  EXPECT_EQ(row.substr(banner.size()), std::string(80 - banner.size(), ' '));
  for (int x = int(banner.size()); x < 80; ++x) ASSERT_EQ(platform::CellAttr(x, 0), 0xE1) << x;
}

TEST_F(TransferLoop, CopyTheCursorFileToAnotherDrive) {
  MakeFiles('A', "", {"ONE.TXT"});
  fs::create_directories(HostDir('C') / "DST");
  uint8_t first = StartRun();
  ASSERT_EQ(platform::DosChangeDir("C:\\DST"), 0);  // where drive C: stands
  RunScript("RIGHT c wait 50 c wait 50 RETURN", first);
  EXPECT_TRUE(fs::exists(HostDir('C') / "DST" / "ONE.TXT"));
  EXPECT_EQ(g_Panel.PendingOp, 0);
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(g_Panel.currentPath[0], 'A');  // back where it started
  ExpectBannerRow();
}

TEST_F(TransferLoop, LeavingAPendingCopyTakesTheHeaderAndTheTemporaryMarkAway) {
  MakeFiles('A', "", {"ONE.TXT"});
  struct Case {
    const char* keys;
    const char* what;
  } cases[] = {
      {"RIGHT c wait 50 ESC", "ESC in the drive dialog"},
      {"RIGHT c wait 50 c wait 50 SHIFT+ESC wait 50 y", "SHIFT+ESC in the tree"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t first = StartRun();
    RunScript(c.keys, first);
    EXPECT_EQ(g_Panel.PendingOp, 0);
    EXPECT_EQ(g_Panel.markCount, 0);
    EXPECT_FALSE(fs::exists(HostDir('C') / "ONE.TXT"));
    ExpectBannerRow();
    QuittingTypist::Reset();
  }
}

}  // namespace
}  // namespace zol
