#include "platform/terminal/scroll_finder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// What a changed cell costs when it is rewritten, and a run of them on top
// (placing the cursor, colours).
constexpr int kCellBytes = 1;
constexpr int kRunBytes = 8;

// A cell as one number: equal numbers for cells that look the same (every
// blank is 0), so that the search compares numbers.
using CellKey = uint64_t;
constexpr CellKey kShowsSomething = CellKey(1) << 24;
CellKey KeyOf(const TermCell& c) {
  if (LooksBlank(c)) return 0;
  return CellKey(c.ch) << 25 | kShowsSomething | CellKey(c.width) << 16 | CellKey(c.color) << 8 | c.effects;
}

// A changed cell: its row and column, what rewriting it costs.
struct Changed {
  int row, col;
  int weight;
};

// A shift worth a search, the most its blocks could save, and the rows and
// columns of the changed cells it puts right (its blocks are looked for
// there: beyond them a block only puts right cells that need nothing).
struct Shift {
  int shift, could;
  int top, bottom, left, right;
};

// Sums over rectangles of a rows x cols grid.
class Sums {
 public:
  void Build(const std::vector<int>& v, int rows, int cols) {
    cols_ = cols;
    s_.assign(size_t(rows + 1) * size_t(cols + 1), 0);
    for (int y = 0; y < rows; ++y) {
      int row = 0;
      for (int x = 0; x < cols; ++x) {
        row += v[size_t(y * cols + x)];
        At(y + 1, x + 1) = row + At(y, x + 1);
      }
    }
  }
  // Rows y1..y2, columns x1..x2, inclusive; 0 when empty.
  int Of(int y1, int y2, int x1, int x2) const {
    if (y1 > y2 || x1 > x2) return 0;
    return Get(y2 + 1, x2 + 1) - Get(y1, x2 + 1) - Get(y2 + 1, x1) + Get(y1, x1);
  }

 private:
  int& At(int y, int x) { return s_[size_t(y * (cols_ + 1) + x)]; }
  int Get(int y, int x) const { return s_[size_t(y * (cols_ + 1) + x)]; }
  int cols_ = 0;
  std::vector<int> s_;
};

// The working arrays of a search, kept from one frame to the next. They
// hold only the window where some shift puts changes right: a list that
// scrolled beside a pane that stayed is a fraction of the screen.
struct Scratch {
  std::vector<Shift> order;
  std::vector<Changed> changed;  // in the order of the grid
  std::vector<CellKey> was, now;
  std::vector<int> weight, clean, column_weight, height, stack;
  Sums weights, cleans;
};

// What rewriting a changed cell costs: a run's first cell costs the run.
int ChangedWeight(bool in_run) { return kCellBytes + (in_run ? 0 : kRunBytes); }

// The rows a move of rows top..bottom by `shift` leaves empty.
struct Rows {
  int first, last;
};
Rows EmptiedRows(int top, int bottom, int shift) {
  return shift > 0 ? Rows{bottom + 1, bottom + shift} : Rows{top + shift, top - 1};
}

bool WholeGlyphs(const TermCell* cells, int cols, int y1, int y2, int left, int right) {
  for (int y = y1; y <= y2; ++y) {
    const TermCell* row = cells + y * cols;
    if (row[left].width == 0 || row[right].width == 2) return false;
  }
  return true;
}

// A block must not cut a wide glyph in two at its left or right edge, in
// the new rows it gives or the old rows, `shift` away, it takes.
bool CutsNoGlyph(const TermCell* old_cells, const TermCell* new_cells, int cols, int y1, int y2, int left, int right,
                 int shift) {
  return WholeGlyphs(new_cells, cols, y1, y2, left, right) &&
         WholeGlyphs(old_cells, cols, y1 + shift, y2 + shift, left, right);
}

}  // namespace

ScrollBlock FindScroll(const TermCell* old_cells, const TermCell* new_cells, int rows, int cols, int max_shift,
                       int cost, int min_rows, bool whole_rows) {
  ScrollBlock best;
  thread_local Scratch s;
  int total = 0;  // of all changed cells
  // Changed rows one after another: a shift puts changes right only on
  // changed rows, so without min_rows of them in a row none is searched.
  int run = 0, longest_run = 0;
  s.changed.clear();
  for (int y = 0; y < rows; ++y) {
    const size_t at = size_t(y * cols);
    if (SameCells(old_cells + at, new_cells + at, cols)) {
      run = 0;
      continue;
    }
    const size_t changed_before = s.changed.size();
    bool in_run = false;
    for (int x = 0; x < cols; ++x) {
      size_t i = at + size_t(x);
      bool same = LooksSame(old_cells[i], new_cells[i]);
      if (!same) {
        const int weight = ChangedWeight(in_run);
        s.changed.push_back({y, x, weight});
        total += weight;
      }
      in_run = !same;
    }
    // (Cells that differ only where nothing shows leave the row as it looks.)
    run = s.changed.size() > changed_before ? run + 1 : 0;
    longest_run = std::max(longest_run, run);
  }
  if (total <= cost || longest_run < min_rows) return best;

  // What each shift could save at most: the changed weight it puts right.
  // One that puts too few of the changed cells right cannot pay, nor one
  // that puts right changes on fewer than min_rows rows in a row: passed
  // over without a search.
  std::vector<Shift>& order = s.order;
  order.clear();
  for (int shift = -max_shift; shift <= max_shift; ++shift) {
    if (shift == 0 || shift >= rows || -shift >= rows) continue;
    const int first = shift > 0 ? 0 : -shift, last = shift > 0 ? rows - 1 - shift : rows - 1;
    // Rows that hold a change put right, the last of them, how many end there
    // one after another, and the most that did.
    int put_row = -2, together = 0, most_together = 0;
    Shift put{shift, 0, rows, -1, cols, -1};
    const std::ptrdiff_t from = std::ptrdiff_t(shift) * cols;
    for (const Changed& c : s.changed) {
      if (c.row < first || c.row > last) continue;
      const size_t at = size_t(c.row * cols + c.col);
      if (!LooksSame(new_cells[at], old_cells[std::ptrdiff_t(at) + from])) continue;
      put.could += c.weight;
      put.top = std::min(put.top, c.row);
      put.bottom = std::max(put.bottom, c.row);
      put.left = std::min(put.left, c.col);
      put.right = std::max(put.right, c.col);
      if (c.row == put_row) continue;
      together = c.row == put_row + 1 ? together + 1 : 1;
      put_row = c.row;
      most_together = std::max(most_together, together);
    }
    if (put.could > cost && most_together >= min_rows) order.push_back(put);
  }
  if (order.empty()) return best;
  // The most promising shift first: its block makes the others' searches
  // short or needless. Of blocks that gain the same the one of the lowest
  // shift is taken, as if the shifts were searched in their order.
  std::stable_sort(order.begin(), order.end(), [](const Shift& a, const Shift& b) { return a.could > b.could; });

  // The window searched: the rows and columns where some shift puts changes
  // right, with the rows a shift brings in or empties; every column where
  // only whole rows move. Outside it a block would only put right cells
  // that need nothing.
  int first_row = rows, last_row = -1, first_col = whole_rows ? 0 : cols, last_col = whole_rows ? cols - 1 : -1;
  for (const Shift& c : order) {
    first_row = std::min(first_row, c.top);
    last_row = std::max(last_row, c.bottom);
    first_col = std::min(first_col, c.left);
    last_col = std::max(last_col, c.right);
  }
  const int top_row = std::max(0, first_row - max_shift), bottom_row = std::min(rows - 1, last_row + max_shift);
  const int h = bottom_row - top_row + 1, w = last_col - first_col + 1;
  const size_t n = size_t(h) * size_t(w);
  // Cells as numbers, and what rewriting each would cost.
  s.was.resize(n);
  s.now.resize(n);
  s.weight.assign(n, 0);
  bool wide = false;
  for (int y = top_row; y <= bottom_row; ++y) {
    const size_t row = size_t(y - top_row) * size_t(w), at = size_t(y * cols + first_col);
    for (int x = 0; x < w; ++x) {
      s.was[row + size_t(x)] = KeyOf(old_cells[at + size_t(x)]);
      s.now[row + size_t(x)] = KeyOf(new_cells[at + size_t(x)]);
      wide = wide || old_cells[at + size_t(x)].width != 1 || new_cells[at + size_t(x)].width != 1;
    }
  }
  for (const Changed& c : s.changed) {
    if (c.row < top_row || c.row > bottom_row || c.col < first_col || c.col > last_col) continue;
    s.weight[size_t(c.row - top_row) * size_t(w) + size_t(c.col - first_col)] = c.weight;
  }

  // Blocks are bounded by the changed weight of each column.
  s.clean.resize(n);
  s.column_weight.resize(n + size_t(w));
  std::fill_n(s.column_weight.begin(), w, 0);
  for (size_t i = 0; i < n; ++i) {
    // A clean cell the move empties must be drawn again, unless a blank
    // (the terminal empties it to one).
    s.clean[i] = s.weight[i] == 0 && s.now[i] != 0;
    s.column_weight[i + size_t(w)] = s.column_weight[i] + s.weight[i];
  }
  s.weights.Build(s.weight, h, w);
  s.cleans.Build(s.clean, h, w);

  for (const Shift& candidate : order) {
    const int shift = candidate.shift;
    // Whether a block of this shift that saves `saves` would be taken.
    auto better = [&best, shift](int saves) {
      return saves > best.gain || (saves == best.gain && best.found() && shift < best.shift);
    };
    if (!better(candidate.could - cost)) continue;
    // A block of window rows top..bottom, columns left..right: what it
    // saves (the rows the move leaves empty are drawn again in full), taken
    // when that is the best yet and it cuts no wide glyph in two.
    auto consider = [&](int top, int bottom, int left, int right) {
      // (What it puts right bounds what it saves: most blocks end there.)
      const int puts_right = s.weights.Of(top, bottom, left, right);
      if (!better(puts_right - cost)) return;
      const Rows emptied = EmptiedRows(top, bottom, shift);
      const int gain = puts_right - s.cleans.Of(emptied.first, emptied.last, left, right) * kCellBytes - cost;
      if (!better(gain)) return;
      const int y1 = top + top_row, y2 = bottom + top_row, x1 = left + first_col, x2 = right + first_col;
      if (wide && !CutsNoGlyph(old_cells, new_cells, cols, y1, y2, x1, x2, shift)) return;
      best = {y1, y2, x1, x2, shift, gain};
    };
    // Rows where a window row `shift` away puts changes right.
    const int first = std::max({0, -shift, candidate.top - top_row});
    const int last = std::min({h - 1, h - 1 - shift, candidate.bottom - top_row});
    if (whole_rows) {
      // Rows that match whole, and every run of them.
      int run_top = -1;
      for (int y = first; y <= last; ++y) {
        const CellKey* now = s.now.data() + size_t(y) * size_t(w);
        const CellKey* was = s.was.data() + size_t(y + shift) * size_t(w);
        if (std::memcmp(now, was, size_t(w) * sizeof(CellKey)) != 0) {
          run_top = -1;
          continue;
        }
        if (run_top < 0) run_top = y;
        for (int top = run_top; top <= y; ++top) consider(top, y, 0, w - 1);
      }
      continue;
    }
    // Columns where the shift puts changes right.
    const int left_col = candidate.left - first_col, right_col = candidate.right - first_col;
    std::vector<int>& height = s.height;
    std::vector<int>& stack = s.stack;
    height.assign(size_t(w), 0);
    for (int y = first; y <= last; ++y) {
      const CellKey* now = s.now.data() + size_t(y) * size_t(w);
      const CellKey* was = s.was.data() + size_t(y + shift) * size_t(w);
      // No block ending on this row holds more changed weight than the
      // columns of matching cells above it: when that cannot beat the best
      // block, its blocks are not looked at.
      int within = 0;
      for (int x = left_col; x <= right_col; ++x) {
        int bar = now[x] == was[x] ? height[size_t(x)] + 1 : 0;
        height[size_t(x)] = bar;
        if (bar) within += s.column_weight[size_t((y + 1) * w + x)] - s.column_weight[size_t((y + 1 - bar) * w + x)];
      }
      if (!better(within - cost)) continue;
      // Every widest block of each height ending on this row.
      stack.clear();
      for (int x = left_col; x <= right_col + 1; ++x) {
        int bar_here = x <= right_col ? height[size_t(x)] : 0;
        while (!stack.empty() && height[size_t(stack.back())] >= bar_here) {
          int bar = height[size_t(stack.back())];
          stack.pop_back();
          if (bar >= 1) consider(y - bar + 1, y, stack.empty() ? left_col : stack.back() + 1, x - 1);
        }
        stack.push_back(x);
      }
    }
  }
  return best;
}

ScrollBlock CheckBlock(const TermCell* old_cells, const TermCell* new_cells, int rows, int cols, ScrollBlock block,
                       int cost) {
  const int shift = block.shift;
  if (!block.found() || block.top < 0 || block.bottom >= rows || block.top > block.bottom || block.left < 0 ||
      block.right >= cols || block.left > block.right || block.top + shift < 0 || block.bottom + shift >= rows)
    return {};
  if (!CutsNoGlyph(old_cells, new_cells, cols, block.top, block.bottom, block.left, block.right, shift)) return {};
  // What it saves: the changed cells it puts right, weighed as the search
  // weighs them (a run's first cell costs the run), less the clean cells
  // the move empties that must be drawn again.
  int saves = -cost;
  const Rows emptied = EmptiedRows(block.top, block.bottom, shift);
  for (int y = std::min(block.top, emptied.first); y <= std::max(block.bottom, emptied.last); ++y) {
    const bool inside = y >= block.top && y <= block.bottom;
    const TermCell* now = new_cells + y * cols;
    const TermCell* was = old_cells + y * cols;
    const TermCell* from = inside ? old_cells + (y + shift) * cols : nullptr;
    bool in_run = false;
    for (int x = 0; x <= block.right; ++x) {
      const bool same = LooksSame(was[x], now[x]);
      const bool within = x >= block.left;
      if (inside && within) {
        if (!LooksSame(now[x], from[x])) return {};
        if (!same) saves += ChangedWeight(in_run);
      } else if (!inside && within && same && !LooksBlank(now[x])) {
        saves -= kCellBytes;
      }
      in_run = !same;
    }
  }
  if (saves <= 0) return {};
  block.gain = saves;
  return block;
}

}  // namespace platform
