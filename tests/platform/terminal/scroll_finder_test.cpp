#include "platform/terminal/scroll_finder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr int kRows = 25, kCols = 80;

// Screens of two panes: a tree on the left that differs row by row, a list
// from column `list_left` on whose rows start at entry `first`.
struct Screen {
  std::vector<TermCell> cells = std::vector<TermCell>(size_t(kRows * kCols));
  void Text(int x, int y, const std::u32string& s) {
    for (char32_t ch : s) {
      const bool wide = ch >= 0x3000;
      cells[size_t(y * kCols + x)] = TermCell{ch, uint8_t(wide ? 2 : 1), 7, 0};
      if (wide) cells[size_t(y * kCols + x + 1)] = TermCell{U' ', 0, 7, 0};
      x += wide ? 2 : 1;
    }
  }
};

Screen Panes(int first, int list_left, bool wide_names) {
  Screen s;
  for (int y = 2; y < 23; ++y) {
    std::u32string tree = U"tree row " + std::u32string(1, char32_t(U'A' + y));
    s.Text(0, y, tree);
    std::string n = std::to_string(1000 + first + y);
    std::u32string name(n.begin(), n.end());
    s.Text(list_left, y, (wide_names ? U"資料" : U"FILE") + name + U".TXT");
  }
  return s;
}

TEST(FindScroll, FindsTheListThatMovedBesideThePaneThatStayed) {
  struct Case {
    const char* what;
    int first_before, first_after, list_left;
    bool wide;
    int shift;
  };
  const Case cases[] = {
      {"one row up", 0, 1, 36, false, 1},
      {"three rows up", 0, 3, 36, false, 3},
      {"two rows down", 5, 3, 36, false, -2},
      {"wide names from an odd column", 0, 1, 35, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen before = Panes(c.first_before, c.list_left, c.wide), after = Panes(c.first_after, c.list_left, c.wide);
    ScrollBlock b = FindScroll(before.cells.data(), after.cells.data(), kRows, kCols, 12, 32);
    ASSERT_TRUE(b.found());
    EXPECT_EQ(b.shift, c.shift);
    EXPECT_GE(b.left, 10) << "the tree pane is not part of the block";
    // Every row of the block shows what was `shift` rows away, its changes
    // all within the block, and no wide glyph is cut at its edges.
    for (int y = b.top; y <= b.bottom; ++y) {
      for (int x = 0; x < kCols; ++x) {
        const size_t at = size_t(y * kCols + x);
        if (x < b.left || x > b.right) {
          EXPECT_TRUE(LooksSame(after.cells[at], before.cells[at])) << y << "," << x;
        }
      }
      for (int x = b.left; x <= b.right; ++x) {
        EXPECT_TRUE(LooksSame(after.cells[size_t(y * kCols + x)], before.cells[size_t((y + b.shift) * kCols + x)]));
      }
      EXPECT_NE(after.cells[size_t(y * kCols + b.left)].width, 0);
      EXPECT_NE(after.cells[size_t(y * kCols + b.right)].width, 2);
    }
    EXPECT_GE(b.bottom - b.top + 1, 20 - 3);
  }
}

// A terminal without left and right margins moves whole rows only: beside a
// tree whose rows differ there is no such block, beside a blank one there is.
TEST(FindScroll, OnlyWholeRowsWhereTheTerminalHasNoMargins) {
  Screen before = Panes(0, 36, false), after = Panes(1, 36, false);
  EXPECT_FALSE(FindScroll(before.cells.data(), after.cells.data(), kRows, kCols, 12, 32, 3, true).found());
  for (Screen* s : {&before, &after}) {
    for (int y = 2; y < 23; ++y) s->Text(0, y, U"           ");
  }
  ScrollBlock b = FindScroll(before.cells.data(), after.cells.data(), kRows, kCols, 12, 32, 3, true);
  ASSERT_TRUE(b.found());
  EXPECT_EQ(b.shift, 1);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, kCols - 1);
  EXPECT_GE(b.bottom - b.top + 1, 20 - 3);
}

TEST(FindScroll, NothingWhenNothingMovedOrTooLittleToPay) {
  Screen before = Panes(0, 36, false);
  Screen one_row = before;
  one_row.Text(36, 10, U"CHANGED ");
  EXPECT_FALSE(FindScroll(before.cells.data(), before.cells.data(), kRows, kCols, 12, 32).found());
  EXPECT_FALSE(FindScroll(before.cells.data(), one_row.cells.data(), kRows, kCols, 12, 32).found());
  // Two rows that swapped places save less than the move costs.
  Screen swapped = before;
  swapped.Text(36, 5, U"FILE1006.TXT");
  swapped.Text(36, 6, U"FILE1005.TXT");
  EXPECT_FALSE(FindScroll(before.cells.data(), swapped.cells.data(), kRows, kCols, 12, 32).found());
}

// The block of the last frame, checked against the next: taken with what
// the search would say it saves while the list goes on scrolling the same
// way, refused as soon as it no longer fits.
TEST(CheckBlock, TheLastBlockHoldsWhileTheListGoesOnScrolling) {
  const Screen first = Panes(0, 36, true), second = Panes(1, 36, true), third = Panes(2, 36, true);
  const ScrollBlock last = FindScroll(first.cells.data(), second.cells.data(), kRows, kCols, 4, 32, 3);
  ASSERT_TRUE(last.found());
  const ScrollBlock searched = FindScroll(second.cells.data(), third.cells.data(), kRows, kCols, 4, 32, 3);
  const ScrollBlock checked = CheckBlock(second.cells.data(), third.cells.data(), kRows, kCols, last, 32);
  ASSERT_TRUE(checked.found());
  EXPECT_EQ(checked.gain, CheckBlock(second.cells.data(), third.cells.data(), kRows, kCols, searched, 32).gain);
  if (searched.top == last.top && searched.bottom == last.bottom && searched.left == last.left &&
      searched.right == last.right) {
    EXPECT_EQ(checked.gain, searched.gain);
  }

  Screen changed = third;
  changed.Text(last.left, last.top + 3, U"X");
  ScrollBlock covered = last;
  covered.left = 37;  // the right half of the wide name's first glyph
  ScrollBlock past = last;
  past.bottom = kRows - 1;
  ScrollBlock two_rows = last;
  two_rows.shift = 2;
  ScrollBlock small = last;  // one row, two cells
  small.bottom = small.top;
  small.right = small.left + 1;
  struct Case {
    const char* what;
    const Screen& after;
    ScrollBlock block;
  } refused[] = {
      {"a cell inside that is not what moved", changed, last},
      {"an edge through a wide glyph", third, covered},
      {"past the screen", third, past},
      {"the list moved by another shift", third, two_rows},
      {"too little to pay", third, small},
      {"no block", third, ScrollBlock{}},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(CheckBlock(second.cells.data(), c.after.cells.data(), kRows, kCols, c.block, 32).found()) << c.what;
  }
}

// Random screens: a list of names, narrow and wide, that scrolled by a few
// rows beside a tree that stayed, with a path line and a status row that
// changed too. Whatever block is found must be a move the terminal can
// make: every cell of it shows what was `shift` rows away, no wide glyph is
// cut at its edges, and with whole rows only it spans every column.
TEST(FindScroll, EveryBlockFoundIsAMoveTheTerminalCanMake) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // Names of narrow and wide characters; with `wide_last` five narrow ones
  // and a wide one, so that the last column a name changes is the left
  // half of a glyph whose right half stays.
  bool wide_last = false;
  auto name = [&next, &wide_last]() {
    std::u32string text;
    for (int k = 0; k < 6; ++k) {
      const bool wide = wide_last ? k == 5 : next(3) == 0;
      text += wide ? char32_t(U'資' + next(4)) : char32_t(U'A' + next(4));
    }
    return text;
  };
  int found = 0;
  for (int round = 0; round < 300; ++round) {
    wide_last = round % 2 == 1;
    // Entry first + y is on row y before, first + y + shift after.
    const int list_left = 20 + int(next(25)), shift = int(next(9)) - 4, first = 4 + int(next(20));
    std::vector<std::u32string> names;
    for (int i = 0; i < 60; ++i) names.push_back(name());
    Screen before, after;
    for (int y = 2; y < 23; ++y) {
      before.Text(0, y, U"tree " + std::u32string(1, char32_t(U'a' + y)));
      after.Text(0, y, U"tree " + std::u32string(1, char32_t(U'a' + y)));
      before.Text(list_left, y, names[size_t(first + y)]);
      after.Text(list_left, y, names[size_t(first + y + shift)]);
    }
    before.Text(2, 1, U"C:\\" + name());
    after.Text(2, 1, U"C:\\" + name());
    after.Text(40, 23, name());
    for (bool whole_rows : {false, true}) {
      SCOPED_TRACE(testing::Message() << "round " << round << (whole_rows ? ", whole rows" : ""));
      const ScrollBlock b = FindScroll(before.cells.data(), after.cells.data(), kRows, kCols, 4, 32, 3, whole_rows);
      if (!b.found()) continue;
      ++found;
      ASSERT_LE(std::abs(b.shift), 4);
      ASSERT_TRUE(b.top >= 0 && b.bottom < kRows && b.top + b.shift >= 0 && b.bottom + b.shift < kRows);
      ASSERT_TRUE(b.left >= 0 && b.left <= b.right && b.right < kCols);
      if (whole_rows) {
        EXPECT_TRUE(b.left == 0 && b.right == kCols - 1);
      }
      for (int y = b.top; y <= b.bottom; ++y) {
        for (int x = b.left; x <= b.right; ++x) {
          ASSERT_TRUE(LooksSame(after.cells[size_t(y * kCols + x)], before.cells[size_t((y + b.shift) * kCols + x)]))
              << y << "," << x;
        }
        for (const Screen* s : {&after, &before}) {
          const int row = s == &after ? y : y + b.shift;
          EXPECT_NE(s->cells[size_t(row * kCols + b.left)].width, 0);
          EXPECT_NE(s->cells[size_t(row * kCols + b.right)].width, 2);
        }
      }
    }
  }
  // The moves with margins are found at all.
  EXPECT_GT(found, 100);
}

}  // namespace
}  // namespace platform
