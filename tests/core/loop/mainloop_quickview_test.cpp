// The quick viewer's window follows the focus: opened over the tree pane when
// the file pane takes the focus with quick view on, closed when the tree pane
// takes it back, and CTRL+V turns it off and on.
#include <gtest/gtest.h>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "loop_fixture.h"
#include "panel/view.h"
#include "viewers/quickview.h"

namespace zol {
namespace {

class MainLoopQuickView : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    // Each file holds its own name, so the window tells which one it shows.
    fs::create_directories(HostDir('C') / "WORK");
    for (const char* n : {"ALPHA.TXT", "BETA.TXT", "GAMMA.TXT"}) std::ofstream(HostDir('C') / "WORK" / n) << n;
    ASSERT_EQ(Cfg().ViewMode & kViewQuick, kViewQuick);  // shipped on
  }
  void TearDown() override {
    QuickViewClose();
    LoopTest::TearDown();
  }
  void Run(const std::string& keys) {
    const uint8_t first = StartRun(32767, "C:\\WORK");
    RunScript(keys, first);
  }
  // The tree pane's cells (columns 0 .. 40) of rows 2 .. 22 with their attributes.
  static std::vector<std::string> TreePane() {
    std::vector<std::string> rows;
    for (int y = 2; y <= 22; ++y) {
      std::string row = ScreenRow(y).substr(0, 41);
      for (int x = 0; x <= 40; ++x) row += char(platform::CellAttr(x, y));
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(MainLoopQuickView, WindowFollowsTheFocusAndCtrlV) {
  struct Case {
    const char* keys;
    bool open;
    bool on;  // view bit 3 afterwards
  } cases[] = {
      {"RIGHT", true, true},
      {"RIGHT LEFT", false, true},
      {"TAB", true, true},
      {"TAB TAB", false, true},
      {"RIGHT CTRL+V", false, false},
      {"RIGHT CTRL+V CTRL+V", true, true},
      {"CTRL+V RIGHT", false, false},
      {"CTRL+V RIGHT CTRL+V", true, true},
      {"RIGHT CTRL+V LEFT CTRL+V", false, true},  // in the tree pane only the bit changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Run(c.keys);
    EXPECT_EQ(QuickViewIsOpen(), c.open);
    EXPECT_EQ((ViewOptions() & kViewQuick) != 0, c.on);
    QuickViewClose();
  }
}

// A run that ends with the window open leaves nothing to the next run: its
// start draws the frame without the window.
TEST_F(MainLoopQuickView, ANewRunStartsWithoutTheWindow) {
  Run("RIGHT");
  ASSERT_TRUE(QuickViewIsOpen());
  StartRun(32767, "C:\\WORK");
  EXPECT_FALSE(QuickViewIsOpen());
}

TEST_F(MainLoopQuickView, TheTreePaneComesBackWhole) {
  Run("");
  const std::vector<std::string> tree = TreePane();
  Run("RIGHT DOWN DOWN LEFT");
  EXPECT_EQ(TreePane(), tree);
  Run("TAB CTRL+V CTRL+V TAB");
  EXPECT_EQ(TreePane(), tree);
}

TEST_F(MainLoopQuickView, WindowShowsTheCursorFile) {
  for (const char* keys : {"RIGHT", "RIGHT DOWN", "RIGHT DOWN DOWN", "RIGHT DOWN UP", "RIGHT CTRL+B"}) {
    SCOPED_TRACE(keys);
    Run(keys);
    ASSERT_TRUE(QuickViewIsOpen());
    const QuickViewGeometry g = QuickViewLayout(g_SavedTreeRow);
    EXPECT_EQ(ScreenRow(g.top + 1).substr(2, 37), (CursorFileName() + std::string(37, ' ')).substr(0, 37));
    QuickViewClose();
  }
}

// SHIFT+V in the file pane moves the panes' border: the window goes with it,
// and nothing of the one before is left behind.
TEST_F(MainLoopQuickView, NarrowTreePaneMovesTheWindow) {
  const uint16_t frame = Cfg().Colors[Color_QVFrm];
  for (const char* keys : {"RIGHT SHIFT+V", "RIGHT SHIFT+V SHIFT+V"}) {
    SCOPED_TRACE(keys);
    Run(keys);
    ASSERT_TRUE(QuickViewIsOpen());
    const QuickViewGeometry g = QuickViewLayout(g_SavedTreeRow);
    const int right = 39 - g_Panel.split;
    for (int y = 2; y <= 22; ++y) {
      const bool inside = y >= g.top && y <= g.top + g.lines + 1;
      const bool edgeRow = y == g.top || y == g.top + g.lines + 1;
      for (int x = 1; x <= right; ++x) {
        const bool edge = inside && (edgeRow || x == 1 || x == right);
        if (inside && !edge) {
          EXPECT_EQ(platform::CellAttr(x, y), Cfg().Colors[Color_QVDat]) << x << "," << y;
        } else {
          EXPECT_EQ(platform::CellAttr(x, y) == frame, edge) << x << "," << y;
        }
      }
      EXPECT_NE(platform::CellAttr(right + 1, y), frame) << y;
    }
    QuickViewClose();
  }
}

}  // namespace
}  // namespace zol
