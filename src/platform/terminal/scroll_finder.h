// Finding a block of the screen that moved up or down as a whole between two
// frames (a list that scrolled beside a pane that stayed), so that the
// terminal can be told to move it instead of being sent every changed cell.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/terminal/cell_glyphs.h"

namespace platform {

// New rows top..bottom, columns left..right show what the old screen had
// `shift` rows lower (shift > 0: the content moved up) or higher (< 0).
struct ScrollBlock {
  int top = 0, bottom = -1, left = 0, right = -1;
  int shift = 0;
  int gain = 0;  // an estimate of the bytes the move saves
  bool found() const { return shift != 0; }
};

// A cell that shows nothing: a space neither reversed nor underlined (its
// colour does not show).
inline bool LooksBlank(const TermCell& c) {
  return c.ch == U' ' && c.width == 1 && (c.effects & (kEffectReverse | kEffectUnderline)) == 0;
}

// A cell's bytes as one number: equal for equal cells.
inline uint64_t CellBits(const TermCell& c) {
  static_assert(sizeof(TermCell) == sizeof(uint64_t));
  uint64_t bits;
  std::memcpy(&bits, &c, sizeof bits);
  return bits;
}

// Cells that look alike on a terminal (blanks whatever their colour).
inline bool LooksSame(const TermCell& a, const TermCell& b) {
  return CellBits(a) == CellBits(b) || (LooksBlank(a) && LooksBlank(b));
}

// Whether n cells are the same, all of them (a quick test that holds for
// most rows of a frame).
inline bool SameCells(const TermCell* a, const TermCell* b, int n) {
  return std::memcmp(a, b, size_t(n) * sizeof(TermCell)) == 0;
}

// The block whose move saves the most, among shifts up to max_shift rows;
// none when no block saves more than `cost` bytes. Both grids are `rows`
// rows of `cols` cells; a block never cuts a wide glyph at its edges.
// A shift is searched only where it puts changed cells right on at least
// `min_rows` rows in a row: a list that scrolled does so on every row it
// shows, while a cursor bar that moved a row over names that look alike
// does on two (looking for a block there costs far more than it could save).
// With `whole_rows` only blocks of every column are looked for (what a
// terminal without left and right margins can move); otherwise a block
// spans no more columns than the changes it puts right.
ScrollBlock FindScroll(const TermCell* old_cells, const TermCell* new_cells, int rows, int cols, int max_shift,
                       int cost, int min_rows = 1, bool whole_rows = false);

// `block` (a block found for an earlier frame) as a move between these two
// frames, with what it saves now; none when it no longer fits them (a cell
// that is not what was `shift` rows away, a wide glyph cut at an edge, past
// the screen) or saves no more than `cost`. A list that goes on scrolling
// moves the same block frame after frame, and this costs a fraction of a
// search.
ScrollBlock CheckBlock(const TermCell* old_cells, const TermCell* new_cells, int rows, int cols, ScrollBlock block,
                       int cost);

}  // namespace platform
