#include "platform/terminal/cell_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis/sjis.h"
#include "platform/terminal/cap_expand.h"
#include "platform/terminal/scroll_finder.h"

namespace platform {
namespace {

// What placing the cursor on the same row about costs.
constexpr size_t kMoveBytes = 4;
// Cells written again rather than stepped over, at most.
constexpr int kRewriteGap = 4;
// A block move costs about this much (region, margins, the move, back).
constexpr int kScrollBytes = 32;
// Rows in a row that a block move must put right (and so changed rows in a
// row before one is looked for at all).
constexpr int kScrollRows = 3;
// The furthest a block is looked for (a cursor scrolls a row at a time; a
// page turned leaves little to move).
constexpr int kMaxShift = 4;

bool SameRow(const TermCell* a, const TermCell* b, int cols) {
  for (int x = 0; x < cols; ++x) {
    if (!LooksSame(a[x], b[x])) return false;
  }
  return true;
}

// Whether kScrollRows changed rows or more are old rows, whole, from up to
// kMaxShift rows away.
bool WholeRowsMoved(const TermCell* old_cells, const TermCell* cells, int rows) {
  constexpr int cols = 80;
  for (int shift = -kMaxShift; shift <= kMaxShift; ++shift) {
    int moved = 0;
    for (int y = 0; y < rows && shift != 0; ++y) {
      if (y + shift < 0 || y + shift >= rows) continue;
      const TermCell* now = cells + y * cols;
      if (SameRow(now, old_cells + y * cols, cols)) continue;
      if (SameRow(now, old_cells + (y + shift) * cols, cols) && ++moved >= kScrollRows) return true;
    }
  }
  return false;
}

// The machine's colour numbers (GRB bits) as terminal colour numbers.
constexpr int kTerminalColor[8] = {0, 4, 1, 5, 2, 6, 3, 7};

const TermCell kBlank{U' ', 1, 7, 0};

}  // namespace

bool CellWriter::RowDirty(const TermCell* cells, int y) {
  const size_t at = size_t(y * kColumns);
  if (SameCells(cells + at, shadow_.data() + at, kColumns) && !std::memchr(known_.data() + at, 0, kColumns)) return false;
  for (int x = 0; x < kColumns; ++x) {
    if (Dirty(cells, x, y)) return true;
  }
  return false;
}

void CellWriter::SetAttr(uint8_t color, uint8_t effects) {
  if (sgr_known_ && color == color_ && effects == effects_) return;
  const int fg = kTerminalColor[color & 7];
  const int fg_code = caps_.colors >= 16 && fg != 0 ? 90 + fg : 30 + fg;
  if (caps_.ansi_sgr) {
    out_ += "\x1b[";
    const size_t first = out_.size();
    auto add = [this, first](int code) {
      if (out_.size() > first) out_.push_back(';');
      AppendDecimal(&out_, code);
    };
    uint8_t on = effects, off = 0;
    if (!sgr_known_) {
      add(0);
    } else {
      on = uint8_t(effects & ~effects_);
      off = uint8_t(effects_ & ~effects);
    }
    if (off & kEffectBlink) add(25);
    if (off & kEffectReverse) add(27);
    if (off & kEffectUnderline) add(24);
    if (on & kEffectBlink) add(5);
    if (on & kEffectReverse) add(7);
    if (on & kEffectUnderline) add(4);
    if (caps_.colors > 0 && (!sgr_known_ || color != color_)) add(fg_code);
    if (caps_.colors > 0 && !sgr_known_) add(40);
    out_.push_back('m');
  } else {
    Emit(caps_.sgr0);
    if (effects & kEffectBlink) Emit(caps_.blink);
    if (effects & kEffectReverse) Emit(caps_.rev);
    if (effects & kEffectUnderline) Emit(caps_.smul);
    if (caps_.colors > 0) {
      Emit(ExpandCap(caps_.setaf, caps_.colors >= 16 && fg != 0 ? fg + 8 : fg));
      Emit(ExpandCap(caps_.setab, 0));
    }
  }
  sgr_known_ = true;
  color_ = color;
  effects_ = effects;
}

void CellWriter::MoveTo(int x, int y) {
  if (x == x_ && y == y_) return;
  std::string best = ExpandCap(caps_.cup, y, x);
  auto consider = [&best](const std::string& s) {
    if (!s.empty() && s.size() < best.size()) best = s;
  };
  if (y == y_ && x_ >= 0) {
    if (x == 0) consider(caps_.cr);
    consider(ExpandCap(caps_.hpa, x));
    if (x > x_) consider(ExpandCap(caps_.cuf, x - x_));
  }
  if (x == x_ && y_ >= 0) consider(ExpandCap(caps_.vpa, y));
  if (x == 0 && y == 0) consider(caps_.home);
  Emit(best);
  x_ = x;
  y_ = y;
}

void CellWriter::Put(int x, int y, const TermCell& c) {
  const bool last_cell = y == caps_.rows - 1 && x + c.width >= caps_.cols;
  if (last_cell && caps_.last_cell_scrolls) {
    Shadow(x, y) = c;  // left as it is rather than scroll the screen
    known_[size_t(y * kColumns + x)] = true;
    return;
  }
  MoveTo(x, y);
  SetAttr(c.color, c.effects);
  if (c.ch < 0x80) {
    out_.push_back(char(c.ch));
  } else {
    out_ += CodepointToUtf8(c.ch);
  }
  Shadow(x, y) = c;
  known_[size_t(y * kColumns + x)] = true;
  x_ += c.width;
  if (x_ >= caps_.cols) x_ = y_ = -1;  // at the margin the cursor waits to wrap
}

// The cursor is a few cells left of x on this row, over cells that are
// right already in the current colours: writing them again is shorter than
// a move.
void CellWriter::Rejoin(const TermCell* row, int x, int y) {
  if (y != y_ || x_ < 0 || x <= x_ || x - x_ > kRewriteGap || !sgr_known_) return;
  std::string text;
  for (int i = x_; i < x; ++i) {
    const TermCell& c = row[i];
    if (!Known(i, y) || !LooksSame(c, Shadow(i, y)) || c.width != 1 || c.ch >= 0x80) return;
    if (c.effects != effects_ || (c.color != color_ && !(c.ch == U' ' && (c.effects & kEffectReverse) == 0))) return;
    text += char(c.ch);
  }
  if (text.size() >= ExpandCap(caps_.cuf, x - x_).size() && text.size() >= ExpandCap(caps_.hpa, x).size()) return;
  Emit(text);
  x_ = x;
}

bool CellWriter::DrawRow(const TermCell* cells, int y, int limit) {
  const TermCell* row = cells + y * kColumns;
  if (!RowDirty(cells, y)) return false;
  bool dirty[kColumns];
  for (int x = 0; x < kColumns; ++x) dirty[x] = Dirty(cells, x, y);
  // A covered cell that changed means its wide glyph is written again.
  for (int x = 1; x < kColumns; ++x) {
    if (row[x].width == 0 && dirty[x]) dirty[x - 1] = true;
  }
  for (int x = 0; x < limit;) {
    if (!dirty[x] || row[x].width == 0) {
      ++x;
      continue;
    }
    // Blanks up to the last changed one of their run: erased when many.
    int end = x, last_dirty = x;
    while (end < limit && LooksBlank(row[end])) {
      if (dirty[end]) last_dirty = end;
      ++end;
    }
    const int run = last_dirty - x + 1;
    const bool to_end = end == kColumns && !caps_.el.empty();
    // (Expanded only for a run that may pay: expanding costs more than a cell.)
    const bool erase = caps_.bce && end > x && size_t(run) > kMoveBytes + 2 && (to_end || !caps_.ech.empty()) &&
                       size_t(run) > (to_end ? caps_.el.size() : ExpandCap(caps_.ech, run).size() + kMoveBytes);
    if (erase) {
      MoveTo(x, y);
      SetAttr(color_, uint8_t(effects_ & ~(kEffectReverse | kEffectUnderline)));
      // To the end of the line when nothing but blanks follows (the columns
      // beyond ours are never drawn).
      if (end == kColumns && !caps_.el.empty()) {
        Emit(caps_.el);
      } else {
        Emit(ExpandCap(caps_.ech, run));
      }
      for (int i = x; i < (end == kColumns && !caps_.el.empty() ? kColumns : x + run); ++i) {
        Shadow(i, y) = kBlank;
        known_[size_t(y * kColumns + i)] = true;
        dirty[i] = false;
      }
      x += run;
      continue;
    }
    Rejoin(row, x, y);
    if (row[x].width == 2 && x + 1 >= limit) {
      Put(x, y, TermCell{U' ', 1, row[x].color, row[x].effects});
    } else {
      Put(x, y, row[x]);
      if (row[x].width == 2) {
        Shadow(x + 1, y) = row[x + 1];
        known_[size_t(y * kColumns + x + 1)] = true;
      }
    }
    x += row[x].width ? row[x].width : 1;
  }
  return true;
}

void CellWriter::Repaint(int rows) {
  shadow_.assign(size_t(rows) * kColumns, kBlank);
  known_.assign(size_t(rows) * kColumns, false);
  unsure_.assign(size_t(rows), 1);
  sgr_known_ = false;
  SetAttr(7, 0);
  Emit(caps_.clear);
  x_ = y_ = 0;
  // Cleared in black where erasing paints the background; else unknown.
  if (caps_.bce && !caps_.clear.empty()) known_.assign(known_.size(), true);
  valid_ = true;
}

void CellWriter::Scroll(const TermCell* cells, int rows) {
  if (caps_.csr.empty() || caps_.indn.empty() || caps_.rin.empty()) return;
  // A block move puts right changed rows only, kScrollRows of them in a row
  // at least: without such a run (a cursor bar that moved a row) nothing is
  // looked for.
  int run = 0;
  for (int y = 0; y < rows && run < kScrollRows; ++y) run = unsure_[size_t(y)] && RowDirty(cells, y) ? run + 1 : 0;
  if (run < kScrollRows) return;
  // Unknown cells match nothing: they are drawn anyway (copied only when
  // there are any: mostly the terminal's every cell is known).
  const TermCell* was = shadow_.data();
  std::vector<TermCell> old;
  if (std::find(known_.begin(), known_.end(), 0) != known_.end()) {
    old = shadow_;
    for (size_t i = 0; i < old.size(); ++i) {
      if (!known_[i]) old[i] = TermCell{0, 1, 0, 0};
    }
    was = old.data();
  }
  // Without margins only whole rows can move: looked for only when some do.
  if (!caps_.margins && !WholeRowsMoved(was, cells, rows)) return;
  // A list that goes on scrolling moves the block it moved last time.
  ScrollBlock b = CheckBlock(was, cells, rows, kColumns, last_block_, kScrollBytes);
  if (!b.found()) b = FindScroll(was, cells, rows, kColumns, kMaxShift, kScrollBytes, kScrollRows, !caps_.margins);
  last_block_ = b;
  if (!b.found()) return;
  const bool whole_width = b.left == 0 && b.right == kColumns - 1 && caps_.cols == kColumns;
  // Margins must leave at least two columns between them, or the terminal
  // ignores them and moves the whole width.
  if (!whole_width && (!caps_.margins || b.right <= b.left)) return;
  const int k = b.shift > 0 ? b.shift : -b.shift;
  const int top = b.shift > 0 ? b.top : b.top - k, bottom = b.shift > 0 ? b.bottom + k : b.bottom;
  // What the move empties is painted in the background of the attributes in
  // force: not reversed.
  if (sgr_known_) SetAttr(color_, uint8_t(effects_ & ~(kEffectReverse | kEffectUnderline)));
  Emit(ExpandCap(caps_.csr, top, bottom));
  if (!whole_width) Emit("\x1b[" + std::to_string(b.left + 1) + ";" + std::to_string(b.right + 1) + "s");
  Emit(ExpandCap(b.shift > 0 ? caps_.indn : caps_.rin, k));
  // The whole screen again, in its short form where the terminal has it.
  Emit(caps_.csr == "\x1b[%i%p1%d;%p2%dr" ? "\x1b[r" : ExpandCap(caps_.csr, 0, caps_.rows - 1));
  if (!whole_width) Emit("\x1b[s");  // margins back to the whole width
  x_ = y_ = -1;
  // The terminal's cells moved; those the move left empty are blanks in the
  // background in force (black) where erasing paints it, else unknown.
  const bool blanked = caps_.bce && sgr_known_;
  for (int i = 0; i <= bottom - top; ++i) {
    int y = b.shift > 0 ? top + i : bottom - i;
    unsure_[size_t(y)] = 1;
    int from = y + b.shift;
    bool inside = from >= top && from <= bottom;
    for (int x = b.left; x <= b.right; ++x) {
      size_t to = size_t(y * kColumns + x);
      if (inside) {
        shadow_[to] = shadow_[size_t(from * kColumns + x)];
        known_[to] = known_[size_t(from * kColumns + x)];
      } else {
        shadow_[to] = kBlank;
        known_[to] = blanked;
      }
    }
  }
}

std::string CellWriter::Update(const TermCell* cells, int rows, bool cursor_shown, int cursor_x, int cursor_y,
                               const bool* changed) {
  out_.clear();
  if (rows > caps_.rows) rows = caps_.rows;
  const int limit = std::min(caps_.cols, kColumns);
  const bool repaint = !valid_ || shadow_.size() != size_t(rows) * kColumns;
  if (repaint) Repaint(rows);
  for (int y = 0; y < rows; ++y) {
    if (!changed || changed[y]) unsure_[size_t(y)] = 1;
  }
  if (!repaint) Scroll(cells, rows);
  for (int y = 0; y < rows; ++y) {
    // A row drawn is looked at once more: a cell can stay undrawn (a wide
    // glyph cut at the edge, columns the terminal lacks).
    if (unsure_[size_t(y)]) unsure_[size_t(y)] = DrawRow(cells, y, limit) && RowDirty(cells, y);
  }
  if (cursor_shown && (cursor_x < 0 || cursor_y < 0 || cursor_x >= caps_.cols || cursor_y >= caps_.rows)) {
    cursor_shown = false;
  }
  if (cursor_shown) MoveTo(cursor_x, cursor_y);
  if (cursor_shown != cursor_shown_) {
    Emit(cursor_shown ? caps_.cnorm : caps_.civis);
    cursor_shown_ = cursor_shown;
  }
  return out_;
}

}  // namespace platform
