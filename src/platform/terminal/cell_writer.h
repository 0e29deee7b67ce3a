// The bytes that bring a terminal from the cells it shows to new ones: only
// what changed, the cursor placed by the shortest of the terminal's moves,
// colours changed by what differs, runs of blanks erased, and a block that
// moved as a whole (a list scrolling beside a pane that stays) moved by the
// terminal: with a scroll region where it spans the whole width, within left
// and right margins where the terminal has them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/cell_glyphs.h"
#include "platform/terminal/scroll_finder.h"  // LooksSame

namespace platform {

// What the writer may use, from the terminal's description.
struct TermCaps {
  int rows = 25, cols = 80;  // the terminal's size
  int colors = 16;           // 0 (none), 8, or 16 and more (bright colours)
  bool ansi_sgr = true;      // attributes combine as ECMA-48 parameters
  bool bce = true;           // erasing paints the current background
  bool last_cell_scrolls = false;  // writing the bottom-right cell scrolls
  bool margins = false;      // left and right margins (DECLRMM) are on
  // Terminfo strings ("" when the terminal lacks one); the parameterised
  // ones are filled in by ExpandCap.
  std::string cup, home, hpa, vpa, cuf, cr, ech, el, clear, csr, indn, rin;
  std::string sgr0, rev, blink, smul, setaf, setab, civis, cnorm;
};

class CellWriter {
 public:
  explicit CellWriter(const TermCaps& caps) : caps_(caps) {}
  TermCaps& caps() { return caps_; }

  // Forget what the terminal shows: the next update clears it and draws all.
  void Invalidate() { valid_ = false; }
  // Something else wrote to the terminal: cursor and colours are unknown.
  void LoseState() { x_ = y_ = -1, sgr_known_ = false; }

  // The bytes for `rows` rows of 80 cells and the cursor (hidden, or shown
  // at x, y). With `changed` (a flag per row), the rows not flagged hold the
  // cells they held at the last update: those the terminal shows already
  // are not looked at again.
  std::string Update(const TermCell* cells, int rows, bool cursor_shown, int cursor_x, int cursor_y,
                     const bool* changed = nullptr);

 private:
  bool Known(int x, int y) const { return known_[size_t(y * kColumns + x)] != 0; }
  TermCell& Shadow(int x, int y) { return shadow_[size_t(y * kColumns + x)]; }
  // (Asked of every cell of every frame: here, to be inlined.)
  bool Dirty(const TermCell* cells, int x, int y) {
    return !Known(x, y) || !LooksSame(cells[y * kColumns + x], Shadow(x, y));
  }
  // Whether row y of `cells` has a cell to draw.
  bool RowDirty(const TermCell* cells, int y);
  void Repaint(int rows);
  void Scroll(const TermCell* cells, int rows);
  // false when the row had nothing to draw.
  bool DrawRow(const TermCell* cells, int y, int limit);
  void MoveTo(int x, int y);
  void Rejoin(const TermCell* row, int x, int y);
  void SetAttr(uint8_t color, uint8_t effects);
  void Put(int x, int y, const TermCell& c);
  void Emit(const std::string& s) { out_ += s; }

  static constexpr int kColumns = 80;
  TermCaps caps_;
  std::vector<TermCell> shadow_;
  std::vector<uint8_t> known_;  // 1 where the terminal is known to show shadow_
  // 1 for a row that may show other than its cells: new cells came, the
  // terminal's moved, or the last update left something undrawn.
  std::vector<uint8_t> unsure_;
  ScrollBlock last_block_;  // what the last search found (none when it found none)
  bool valid_ = false;
  int x_ = -1, y_ = -1;  // the terminal's cursor, -1 unknown
  bool sgr_known_ = false;
  uint8_t color_ = 7, effects_ = 0;
  bool cursor_shown_ = true;  // so that the first update hides it
  std::string out_;
};

}  // namespace platform
