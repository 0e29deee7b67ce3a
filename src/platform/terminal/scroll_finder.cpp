#include "platform/terminal/scroll_finder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// A changed cell: its row, its place in the grid, what rewriting it costs.
struct Changed {
  int row;
  size_t at;
  int weight;
};

// A shift worth a search, and the most its blocks could save.
struct Shift {
  int shift, could;
};

// The working arrays of a search, kept from one frame to the next.
struct Scratch {
  std::vector<Shift> order;
  std::vector<Changed> changed;  // in the order of the grid
  std::vector<CellKey> was, now;
  std::vector<int> weight, clean, column_weight, height, stack;
};

// Sums over rectangles of a rows x cols grid.
class Sums {
 public:
  Sums(int rows, int cols) : cols_(cols), s_(size_t(rows + 1) * size_t(cols + 1), 0) {}
  void Build(const std::vector<int>& v, int rows) {
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < cols_; ++x) {
        At(y + 1, x + 1) = v[size_t(y * cols_ + x)] + At(y, x + 1) + At(y + 1, x) - At(y, x);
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
  int cols_;
  std::vector<int> s_;
};

// A block must not cut a wide glyph in two at its left or right edge, in
// the old rows it takes or the new rows it gives.
bool WholeGlyphs(const TermCell* cells, int cols, int y1, int y2, int left, int right) {
  for (int y = y1; y <= y2; ++y) {
    const TermCell* row = cells + y * cols;
    if (row[left].width == 0 || row[right].width == 2) return false;
  }
  return true;
}

}  // namespace

ScrollBlock FindScroll(const TermCell* old_cells, const TermCell* new_cells, int rows, int cols, int max_shift,
                       int cost, int min_rows) {
  ScrollBlock best;
  const size_t n = size_t(rows) * size_t(cols);
  thread_local Scratch s;
  // What rewriting would cost cell by cell, and which cells need nothing.
  std::vector<int>& weight = s.weight;
  std::vector<int>& height = s.height;
  std::vector<int>& stack = s.stack;
  weight.resize(n);
  int total = 0;  // of all changed cells
  // Changed rows one after another: a shift puts changes right only on
  // changed rows, so without min_rows of them in a row none is searched.
  int run = 0, longest_run = 0;
  s.changed.clear();
  for (int y = 0; y < rows; ++y) {
    const size_t at = size_t(y * cols);
    if (SameCells(old_cells + at, new_cells + at, cols)) {
      std::fill_n(weight.begin() + std::ptrdiff_t(at), cols, 0);
      run = 0;
    } else {
      const size_t changed_before = s.changed.size();
      bool in_run = false;
      for (int x = 0; x < cols; ++x) {
        size_t i = at + size_t(x);
        bool same = LooksSame(old_cells[i], new_cells[i]);
        weight[i] = same ? 0 : kCellBytes + (in_run ? 0 : kRunBytes);
        if (!same) s.changed.push_back({y, i, weight[i]});
        total += weight[i];
        in_run = !same;
      }
      // (Cells that differ only where nothing shows leave the row as it looks.)
      run = s.changed.size() > changed_before ? run + 1 : 0;
      longest_run = std::max(longest_run, run);
    }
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
    int could = 0, put_row = -2, together = 0, most_together = 0;
    const std::ptrdiff_t from = std::ptrdiff_t(shift) * cols;
    for (const Changed& c : s.changed) {
      if (c.row < first || c.row > last || !LooksSame(new_cells[c.at], old_cells[std::ptrdiff_t(c.at) + from])) continue;
      could += c.weight;
      if (c.row == put_row) continue;
      together = c.row == put_row + 1 ? together + 1 : 1;
      put_row = c.row;
      most_together = std::max(most_together, together);
    }
    if (could > cost && most_together >= min_rows) order.push_back({shift, could});
  }
  if (order.empty()) return best;
  // The most promising shift first: its block makes the others' searches
  // short or needless. Of blocks that gain the same the one of the lowest
  // shift is taken, as if the shifts were searched in their order.
  std::stable_sort(order.begin(), order.end(), [](const Shift& a, const Shift& b) { return a.could > b.could; });

  // The search compares cells as numbers, and bounds blocks by the changed
  // weight of each column.
  s.was.resize(n);
  s.now.resize(n);
  s.clean.resize(n);
  s.column_weight.resize(n + size_t(cols));
  std::fill_n(s.column_weight.begin(), cols, 0);
  for (size_t i = 0; i < n; ++i) {
    s.was[i] = KeyOf(old_cells[i]);
    s.now[i] = KeyOf(new_cells[i]);
    // A clean cell the move empties must be drawn again, unless a blank
    // (the terminal empties it to one).
    s.clean[i] = weight[i] == 0 && s.now[i] != 0;
    s.column_weight[i + size_t(cols)] = s.column_weight[i] + weight[i];
  }
  Sums weights(rows, cols), cleans(rows, cols);
  weights.Build(weight, rows);
  cleans.Build(s.clean, rows);

  height.resize(size_t(cols));
  for (const Shift& candidate : order) {
    const int shift = candidate.shift;
    // Whether a block of this shift that saves `saves` would be taken.
    auto better = [&best, shift](int saves) {
      return saves > best.gain || (saves == best.gain && best.found() && shift < best.shift);
    };
    if (!better(candidate.could - cost)) continue;
    // New rows that can come from an old row `shift` away.
    const int first = shift > 0 ? 0 : -shift, last = shift > 0 ? rows - 1 - shift : rows - 1;
    std::fill(height.begin(), height.end(), 0);
    for (int y = first; y <= last; ++y) {
      const CellKey* now = s.now.data() + y * cols;
      const CellKey* was = s.was.data() + (y + shift) * cols;
      // No block ending on this row holds more changed weight than the
      // columns of matching cells above it: when that cannot beat the best
      // block, its blocks are not looked at.
      int within = 0;
      for (int x = 0; x < cols; ++x) {
        int h = now[x] == was[x] ? height[size_t(x)] + 1 : 0;
        height[size_t(x)] = h;
        if (h) within += s.column_weight[size_t((y + 1) * cols + x)] - s.column_weight[size_t((y + 1 - h) * cols + x)];
      }
      if (!better(within - cost)) continue;
      // Every widest block of each height ending on this row.
      stack.clear();
      for (int x = 0; x <= cols; ++x) {
        int h = x < cols ? height[size_t(x)] : 0;
        while (!stack.empty() && height[size_t(stack.back())] >= h) {
          int bar = height[size_t(stack.back())];
          stack.pop_back();
          int left = stack.empty() ? 0 : stack.back() + 1, right = x - 1;
          if (bar < 1) continue;
          int top = y - bar + 1;
          // The rows the move leaves empty are drawn again in full.
          int v1 = shift > 0 ? y + 1 : top + shift, v2 = shift > 0 ? y + shift : top - 1;
          int gain = weights.Of(top, y, left, right) - cleans.Of(v1, v2, left, right) * kCellBytes - cost;
          if (better(gain) && WholeGlyphs(new_cells, cols, top, y, left, right) &&
              WholeGlyphs(old_cells, cols, top + shift, y + shift, left, right)) {
            best = {top, y, left, right, shift, gain};
          }
        }
        stack.push_back(x);
      }
    }
  }
  return best;
}

}  // namespace platform
