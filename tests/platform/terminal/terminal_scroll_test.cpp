// A list scrolling beside a pane that stays, drawn on a pseudo-terminal that
// has left and right margins and on one that has not: the screen rebuilt
// from what was written must be the one a full redraw gives, the pane beside
// untouched, and the terminal with margins must be sent far less.
#include <gtest/gtest.h>
#include <locale.h>

#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/sjis/sjis.h"
#include "platform/terminal/terminal.h"
#include "platform/vram/vram.h"
#include "pty_terminal.h"
#include "terminal_fixture.h"
#include "vt_screen.h"

namespace platform {
namespace {

constexpr int kListLeft = 36, kListTop = 2, kListBottom = 22;

void Put(int x, int y, const char* utf8, uint8_t attr) {
  std::string sjis;
  Utf8ToSjis(utf8, &sjis);
  VramPutRow(x, y, sjis, attr);
}

// A tree pane with Japanese names on the left, a list from entry `first` on
// the right with the cursor bar on entry `bar`, a status row.
void DrawPanes(int first, int bar, int tree_cursor) {
  VramClear();
  Put(0, 0, "Zolix  A:\\資料", 0xA5);
  for (int y = kListTop; y <= kListBottom; ++y) {
    char tree[40];
    std::snprintf(tree, sizeof tree, " ├──資料%02d", y);
    Put(0, y, tree, y == tree_cursor ? 0xC5 : 0xE1);
    CellCode(34, y) = 0x96;  // the frame between the panes
    int entry = first + y - kListTop;
    char row[48];
    std::snprintf(row, sizeof row, "FILE%03d .TXT  %6d 24-01-%02d ____", entry, entry * 37, entry % 28 + 1);
    Put(kListLeft, y, row, entry == bar ? 0xC5 : 0xE1);
  }
  Put(0, 24, " Exist 300 Files", 0x25);
}

struct Case {
  const char* what;
  int first_before, bar_before, first_after, bar_after, tree_after;
  bool scrolls;  // whether the terminal is to be told to move the list
};

class ScrollOnPty : public TerminalTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    setlocale(LC_CTYPE, "C.UTF-8");
  }
  // The screen rebuilt from `bytes` by a terminal with or without margins.
  static std::string Rebuilt(const std::string& bytes, bool margins) {
    zolbench::VtScreen screen(25, 80);
    screen.SetMarginsOffered(margins);
    screen.Feed(bytes);
    return screen.Text();
  }
};

const Case kCases[] = {
    {"one row down at the bottom", 0, 20, 1, 21, 5, true},
    {"three rows down", 0, 20, 3, 23, 5, true},
    {"one row up at the top", 5, 5, 4, 4, 5, true},
    {"the tree cursor moves in the same frame", 0, 20, 1, 21, 6, true},
    // The bar over names that look alike one row apart: the two rows it
    // leaves and takes look moved, but nothing scrolled.
    {"the bar moves a row down", 0, 10, 0, 11, 5, false},
    {"the bar moves a row up with the tree cursor", 0, 11, 0, 10, 6, false},
};

// Whether `bytes` set a scroll region (and so moved a block).
bool SetsScrollRegion(const std::string& bytes) {
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    size_t i = at + 2;
    while (i < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) ++i;
    if (i > at + 2 && i < bytes.size() && bytes[i] == 'r') return true;
  }
  return false;
}

TEST_P(ScrollOnPty, TheListMovesAndThePaneBesideStays) {
  const bool margins = GetParam();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal pty(25, 80, false, margins);
    ASSERT_TRUE(pty.ok());
    DosPutString("\x1b[>5h$");
    DrawPanes(c.first_before, c.bar_before, 5);
    ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
    const size_t drawn = pty.Quiet();
    DrawPanes(c.first_after, c.bar_after, c.tree_after);
    TerminalFlush();
    const size_t moved = pty.Quiet();
    const std::string after = Rebuilt(pty.Output(), margins);
    const std::string scroll = pty.Output().substr(drawn);

    TerminalRedraw();
    TerminalFlush();
    pty.Quiet();
    const std::string full = pty.Output().substr(moved);
    EXPECT_EQ(after, Rebuilt(full, margins));
    if (margins) {
      EXPECT_EQ(SetsScrollRegion(scroll), c.scrolls) << scroll;
      EXPECT_NE(pty.Output().find("\x1b[?69h"), std::string::npos);
      // The new rows and the bar, not the whole list again.
      EXPECT_LT(scroll.size(), 400u) << scroll;
    } else {
      EXPECT_EQ(pty.Output().find("\x1b[?69h"), std::string::npos);
    }
    TerminalClose();
    pty.Quiet();
    if (margins) {
      EXPECT_NE(pty.Output().find("\x1b[?69l", moved), std::string::npos) << "margins off on the way out";
    }
  }
}

// Frame after frame, each drawn over the last (rows that moved, rows that
// stayed, rows the terminal was told to move): every screen must be the one
// a full redraw of that frame gives.
TEST_P(ScrollOnPty, EveryFrameOfASessionIsTheOneAFullRedrawGives) {
  const bool margins = GetParam();
  struct Frame {
    int first, bar, tree;
  } frames[] = {{0, 20, 5}, {1, 21, 5}, {1, 20, 5}, {4, 24, 6}, {3, 23, 6}, {3, 3, 5}, {3, 4, 5}, {0, 4, 7}};
  PtyTerminal pty(25, 80, false, margins);
  ASSERT_TRUE(pty.ok());
  DosPutString("\x1b[>5h$");
  DrawPanes(frames[0].first, frames[0].bar, frames[0].tree);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  pty.Quiet();
  std::vector<std::string> drawn;
  for (const Frame& f : frames) {
    DrawPanes(f.first, f.bar, f.tree);
    TerminalFlush();
    pty.Quiet();
    drawn.push_back(Rebuilt(pty.Output(), margins));
  }
  for (size_t i = 0; i < std::size(frames); ++i) {
    const size_t before = pty.Quiet();
    DrawPanes(frames[i].first, frames[i].bar, frames[i].tree);
    TerminalRedraw();
    TerminalFlush();
    pty.Quiet();
    EXPECT_EQ(drawn[i], Rebuilt(pty.Output().substr(before), margins)) << "frame " << i;
  }
  TerminalClose();
}

// Rows that move up a row as a block, with the row below them the same
// before and after: the terminal's move empties that row, which must be
// drawn again although the program did not change it.
TEST_P(ScrollOnPty, ARowAMoveEmptiesIsDrawnAgainThoughItStayedTheSame) {
  const bool margins = GetParam();
  const std::string a(60, 'a'), b(60, 'b'), c(60, 'c');
  const std::vector<std::string> before = {a, b, c, "dd", "zz"}, after = {b, c, "dd", "dd", "zz"};
  auto draw = [](const std::vector<std::string>& rows) {
    VramClear();
    for (size_t i = 0; i < rows.size(); ++i) Put(0, int(i) + 2, rows[i].c_str(), 0xE1);
  };
  PtyTerminal pty(25, 80, false, margins);
  ASSERT_TRUE(pty.ok());
  DosPutString("\x1b[>5h$");
  draw(before);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  const size_t drawn = pty.Quiet();
  draw(after);
  TerminalFlush();
  const size_t moved = pty.Quiet();
  const std::string incremental = Rebuilt(pty.Output(), margins);
  EXPECT_TRUE(SetsScrollRegion(pty.Output().substr(drawn, moved - drawn))) << "the case this is about";
  TerminalRedraw();
  TerminalFlush();
  pty.Quiet();
  EXPECT_EQ(incremental, Rebuilt(pty.Output().substr(moved), margins));
  TerminalClose();
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScrollOnPty, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithMargins" : "WithoutMargins"; });

}  // namespace
}  // namespace platform
