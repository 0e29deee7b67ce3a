#include "platform/terminal/scroll_finder.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {
namespace {

// What a changed cell costs when it is rewritten, and a run of them on top
// (placing the cursor, colours).
constexpr int kCellBytes = 1;
constexpr int kRunBytes = 8;

bool Blank(const TermCell& c) {
  return c.ch == U' ' && c.width == 1 && (c.effects & (kEffectReverse | kEffectUnderline)) == 0;
}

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

bool LooksSame(const TermCell& a, const TermCell& b) { return a == b || (Blank(a) && Blank(b)); }

ScrollBlock FindScroll(const TermCell* old_cells, const TermCell* new_cells, int rows, int cols, int max_shift,
                       int cost) {
  ScrollBlock best;
  const size_t n = size_t(rows) * size_t(cols);
  // What rewriting would cost cell by cell, and which cells need nothing.
  std::vector<int> weight(n), clean(n);
  for (int y = 0; y < rows; ++y) {
    bool in_run = false;
    for (int x = 0; x < cols; ++x) {
      size_t i = size_t(y * cols + x);
      bool same = LooksSame(old_cells[i], new_cells[i]);
      // A clean cell the move empties must be drawn again, unless a blank
      // (the terminal empties it to one).
      clean[i] = same && !Blank(new_cells[i]);
      weight[i] = same ? 0 : kCellBytes + (in_run ? 0 : kRunBytes);
      in_run = !same;
    }
  }
  Sums weights(rows, cols), cleans(rows, cols);
  weights.Build(weight, rows);
  cleans.Build(clean, rows);

  std::vector<int> height(static_cast<size_t>(cols));
  std::vector<int> stack;
  for (int shift = -max_shift; shift <= max_shift; ++shift) {
    if (shift == 0 || shift >= rows || -shift >= rows) continue;
    // New rows that can come from an old row `shift` away.
    const int first = shift > 0 ? 0 : -shift, last = shift > 0 ? rows - 1 - shift : rows - 1;
    // A shift that puts too few of the changed cells right cannot pay:
    // passed over without a search.
    int could = 0;
    for (int y = first; y <= last && could <= cost; ++y) {
      for (int x = 0; x < cols; ++x) {
        size_t i = size_t(y * cols + x);
        if (weight[i] && LooksSame(new_cells[i], old_cells[i + size_t(shift * cols)])) could += weight[i];
      }
    }
    if (could <= cost) continue;
    std::fill(height.begin(), height.end(), 0);
    for (int y = first; y <= last; ++y) {
      const TermCell* now = new_cells + y * cols;
      const TermCell* was = old_cells + (y + shift) * cols;
      for (int x = 0; x < cols; ++x) height[size_t(x)] = LooksSame(now[x], was[x]) ? height[size_t(x)] + 1 : 0;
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
          if (gain > best.gain && WholeGlyphs(new_cells, cols, top, y, left, right) &&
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
