/*
 * Plays enough of a terminal to read back the text it would show. Bytes run through a state
 * machine whose finished sequences move the cursor, change cells or go to on_query; its state
 * outlasts a Feed call, so a sequence may be split anywhere between reads. A cell holds the UTF-8
 * text of one character, and the right half of a wide one is an empty string. Cursor, scroll
 * region and margins are 0-based with inclusive ends, erase ranges exclude their end, and
 * positions in sequences are 1-based.
 */
#include "vt_screen.h"

#include <wchar.h>

#include <algorithm>
#include <cstdlib>

namespace zolbench {
namespace {

// The lead byte tells the length and carries the top bits; each byte after it carries six more.
// U+2502 becomes E2 94 82.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

// The DEC special graphics set over 5Fh-7Eh, as curses uses it for boxes.
char32_t DecGraphic(char32_t c) {
  static const char32_t kTable[] = {
      0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B, 0x2518,
      0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524, 0x2534,
      0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};
  // 'q' (71h) is entry 18, the horizontal line U+2500. Characters outside the range pass
  // unchanged.
  return c >= 0x5F && c <= 0x7E ? kTable[c - 0x5F] : c;
}

}  // namespace

VtScreen::VtScreen(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(size_t(rows), std::vector<std::string>(size_t(cols), " ")), bottom_(rows - 1),
      right_(cols - 1) {}

void VtScreen::Feed(std::string_view bytes) {
  for (char c : bytes) Byte(static_cast<unsigned char>(c));
}

std::string VtScreen::Row(int y) const {
  std::string s;
  if (y < 0 || y >= rows_) return s;
  for (const std::string& c : cells_[size_t(y)]) s += c;
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
  // is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string VtScreen::Text() const {
  std::string s;
  for (int y = 0; y < rows_; ++y) s += Row(y) + (y + 1 < rows_ ? "\n" : "");
  return s;
}

void VtScreen::Byte(unsigned char c) {
  switch (state_) {
    case State::kGround:
      if (c == 0x1B) {
        state_ = State::kEsc;
        utf8_left_ = 0;
      } else if (c < 0x20 || c == 0x7F) {
        Executive(c);
      } else if (utf8_left_ > 0 && (c & 0xC0) == 0x80) {
        utf8_ = (utf8_ << 6) | (c & 0x3F);
        // utf8_ gathers the bits as they come: E2 94 82 leaves 2h, then 94h, then 2502h, which is
        // printed when no byte is left to wait for.
        if (--utf8_left_ == 0) Print(utf8_);
      } else {
        if (utf8_left_ > 0) Print(0xFFFD);  // a sequence cut short
        utf8_left_ = 0;
        if (c < 0x80) Print(c);
        else if ((c & 0xE0) == 0xC0) utf8_ = c & 0x1F, utf8_left_ = 1;
        else if ((c & 0xF0) == 0xE0) utf8_ = c & 0x0F, utf8_left_ = 2;
        else if ((c & 0xF8) == 0xF0) utf8_ = c & 0x07, utf8_left_ = 3;
        else Print(0xFFFD);
      }
      return;
    case State::kEsc:
      // The record is cleared at the start of a sequence, not at its end, because CsiFinal and
      // on_query still read it then.
      seq_ = Control{};
      if (c == '[') {
        state_ = State::kCsi;
      } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
        seq_.kind = c == ']' ? Control::kOsc : Control::kDcs;
        seq_.prefix = char(c);  // SOS, PM and APC strings are read and dropped
        state_ = State::kString;
      } else if (c >= 0x20 && c <= 0x2F) {
        designating_ = char(c);
        state_ = State::kEscInter;
      } else {
        state_ = State::kGround;
        EscFinal(c);
      }
      return;
    case State::kEscInter:
      // Further intermediates are skipped and designating_ keeps the first. The final byte then
      // picks the set: "ESC ( 0" makes G0 the line-drawing set, and any other final makes it plain
      // text.
      if (c >= 0x20 && c <= 0x2F) return;
      if (designating_ == '(') g0_graphics_ = c == '0';
      if (designating_ == ')') g1_graphics_ = c == '0';
      state_ = State::kGround;
      return;
    case State::kCsi:
      if (c == 0x1B) {
        state_ = State::kEsc;
      } else if (c < 0x20) {
        Executive(c);  // as a terminal does, in the middle of a sequence
      } else if (c >= 0x30 && c <= 0x3F) {
        // These characters are a prefix only ahead of the parameters; later on they count as
        // parameter text.
        if ((c == '<' || c == '=' || c == '>' || c == '?') && seq_.params.empty() && !seq_.prefix) seq_.prefix = char(c);
        else seq_.params += char(c);
      } else if (c >= 0x20 && c <= 0x2F) {
        seq_.inter += char(c);
      } else {
        state_ = State::kGround;
        seq_.final = char(c);
        CsiFinal(c);
      }
      return;
    case State::kString:
      if (c == 0x07) {
        seq_.bel = true;
      } else if (c == 0x1B) {
        state_ = State::kStringEsc;
        return;
      } else {
        // Past 4096 bytes the string is still read to its end but no longer stored, so its length
        // cannot grow the memory used.
        if (seq_.params.size() < 4096) seq_.params += char(c);
        return;
      }
      break;
    case State::kStringEsc:
      if (c != '\\') {  // not ST: the string was cut off by a new sequence
        state_ = State::kEsc;
        // The escape already read has opened that new sequence, so this byte is handled as the one
        // following it.
        Byte(c);
        return;
      }
      break;
  }
  // A string has ended.
  state_ = State::kGround;
  // Until here the prefix holds the introducer, which tells OSC and DCS from the strings to be
  // dropped. It is cleared so that the receiver finds a prefix only on CSI sequences.
  if ((seq_.prefix == ']' || seq_.prefix == 'P') && on_query) {
    seq_.prefix = 0;
    on_query(seq_);
  }
}

void VtScreen::Executive(unsigned char c) {
  switch (c) {
    case '\b':
      if (x_ > 0) --x_;
      wrap_pending_ = false;
      break;
    case '\t':
      // Tab stops lie every eight columns: column 3 goes to 8, and 8 goes to 16. The last column
      // is the limit, and a tab does not wrap.
      x_ = std::min(cols_ - 1, (x_ / 8 + 1) * 8);
      wrap_pending_ = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      LineFeed();
      break;
    case '\r':
      x_ = 0;
      wrap_pending_ = false;
      break;
    case 0x0E:
      shifted_out_ = true;
      break;
    case 0x0F:
      shifted_out_ = false;
      break;
    default:
      break;
  }
}

void VtScreen::EscFinal(unsigned char c) {
  switch (c) {
    case '7':
      // One slot serves both this and "CSI s", and it holds the position only.
      saved_x_ = x_, saved_y_ = y_;
      break;
    case '8':
      x_ = saved_x_, y_ = saved_y_, wrap_pending_ = false;
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      x_ = 0;
      LineFeed();
      break;
    case 'M':
      ReverseLineFeed();
      break;
    case 'c': {
      // The reset replaces the whole object, so the callback, which belongs to the owner and not
      // to the terminal played, is set aside and put back.
      auto keep = std::move(on_query);
      *this = VtScreen(rows_, cols_);
      on_query = std::move(keep);
      break;
    }
    default:
      break;
  }
}

int VtScreen::Param(size_t i, int fallback) const {
  // A zero counts as left out, so "CSI 0 A" moves up by one row.
  return i < numbers_.size() && numbers_[i] > 0 ? numbers_[i] : fallback;
}

void VtScreen::CsiFinal(unsigned char f) {
  numbers_.clear();
  // The <= lets an empty text, or the end after a last semicolon, give an entry of 0: "5;" yields
  // 5 and 0.
  for (size_t p = 0; p <= seq_.params.size();) {
    size_t q = seq_.params.find(';', p);
    if (q == std::string::npos) q = seq_.params.size();
    numbers_.push_back(std::atoi(seq_.params.substr(p, q - p).c_str()));  // "1:3" counts as 1
    p = q + 1;
  }
  if (seq_.prefix == '?' && seq_.inter.empty() && (f == 'h' || f == 'l')) {
    for (int mode : numbers_) {
      if (mode == 1) app_cursor_keys_ = f == 'h';
      if (mode == 69 && margins_offered_) {
        margin_mode_ = f == 'h';
        // Switching the mode on or off takes the margins back to the full width, so no earlier
        // pair lives on.
        left_ = 0, right_ = cols_ - 1;
      }
      // There is a single grid of cells: entering the alternate screen is played by blanking it,
      // and leaving keeps the cells as they are.
      if (f == 'h' && (mode == 1049 || mode == 1047 || mode == 47)) {
        for (int y = 0; y < rows_; ++y) EraseCells(y, 0, cols_);
      }
    }
    return;
  }
  // This has to come before the switch, which looks at the final byte alone: "CSI > 1 u", a
  // keyboard request, would otherwise restore the saved cursor.
  if (seq_.prefix || !seq_.inter.empty() || f == 'c' || f == 'n' || f == 't' || f == 'x') {
    if (on_query) on_query(seq_);
    return;
  }
  const int n = Param(0, 1);
  wrap_pending_ = false;
  switch (f) {
    case 'A': y_ -= n; break;
    case 'B': y_ += n; break;
    case 'C': x_ += n; break;
    case 'D': x_ -= n; break;
    case 'E': y_ += n, x_ = 0; break;
    case 'F': y_ -= n, x_ = 0; break;
    case 'G':
    case '`': x_ = n - 1; break;
    case 'a': x_ += n; break;
    case 'd': y_ = n - 1; break;
    case 'e': y_ += n; break;
    case 'H':
    case 'f': y_ = Param(0, 1) - 1, x_ = Param(1, 1) - 1; break;
    case 'J': {
      int mode = numbers_.empty() ? 0 : numbers_[0];
      if (mode == 0) {
        EraseCells(y_, x_, cols_);
        for (int y = y_ + 1; y < rows_; ++y) EraseCells(y, 0, cols_);
      } else if (mode == 1) {
        for (int y = 0; y < y_; ++y) EraseCells(y, 0, cols_);
        // The cell under the cursor belongs to the erased part in this mode as well as in mode 0.
        EraseCells(y_, 0, x_ + 1);
      } else {
        for (int y = 0; y < rows_; ++y) EraseCells(y, 0, cols_);
      }
      break;
    }
    case 'K': {
      int mode = numbers_.empty() ? 0 : numbers_[0];
      if (mode == 0) EraseCells(y_, x_, cols_);
      else if (mode == 1) EraseCells(y_, 0, x_ + 1);
      else EraseCells(y_, 0, cols_);
      break;
    }
    case 'X': EraseCells(y_, x_, std::min(cols_, x_ + n)); break;
    case '@': {
      if (!InsideMargins()) break;
      auto& row = cells_[size_t(y_)];
      // Cells from the cursor to the right margin move right, and those pushed past it are lost.
      // With right_ 9 and the cursor at 7, a count of 5 is cut to 3. Inserting and erasing the
      // same number keeps the row at its full length.
      int k = std::min(n, right_ + 1 - x_);
      row.insert(row.begin() + x_, size_t(k), " ");
      row.erase(row.begin() + right_ + 1, row.begin() + right_ + 1 + k);
      break;
    }
    case 'P': {
      if (!InsideMargins()) break;
      auto& row = cells_[size_t(y_)];
      int k = std::min(n, right_ + 1 - x_);
      row.erase(row.begin() + x_, row.begin() + x_ + k);
      // The blanks go in at the right margin, which also puts the columns beyond it back in place:
      // with right_ 9 and k 3 they fill columns 7 to 9.
      row.insert(row.begin() + right_ + 1 - k, size_t(k), " ");
      break;
    }
    case 'L':
      // Only the rows from the cursor down to the region's bottom take part; those above stay.
      if (y_ >= top_ && y_ <= bottom_ && InsideMargins()) ScrollDown(y_, bottom_, n);
      x_ = left_;
      break;
    case 'M':
      if (y_ >= top_ && y_ <= bottom_ && InsideMargins()) ScrollUp(y_, bottom_, n);
      x_ = left_;
      break;
    case 'S': ScrollUp(top_, bottom_, n); break;
    case 'T': ScrollDown(top_, bottom_, n); break;
    case 'r': {
      int top = Param(0, 1) - 1, bottom = Param(1, rows_) - 1;
      // A pair that is reversed, equal or too low for the screen leaves the region as it was, but
      // the cursor goes home either way.
      if (top < bottom && bottom < rows_) top_ = top, bottom_ = bottom;
      x_ = 0, y_ = 0;
      break;
    }
    case 's':
      if (!margin_mode_) {
        saved_x_ = x_, saved_y_ = y_;
        break;
      }
      // DECSLRM: the margins, and the cursor home.
      if (const int left = Param(0, 1) - 1, right = Param(1, cols_) - 1; left < right && right < cols_)
        left_ = left, right_ = right;
      x_ = 0, y_ = 0;
      break;
    case 'u': x_ = saved_x_, y_ = saved_y_; break;
    case 'b':
      // The cap is one screenful of cells, 1920 on a screen of 24 by 80, so a huge parameter
      // cannot hold up the loop.
      for (int i = 0; i < std::min(n, rows_ * cols_); ++i) PutCell(last_glyph_, last_width_);
      break;
    default:
      break;  // SGR and the ANSI modes change nothing that is read here
  }
  // The moves above may run off the screen; this brings x_ and y_ back to valid indices into
  // cells_ before anything prints.
  Clamp();
}

void VtScreen::Clamp() {
  x_ = std::clamp(x_, 0, cols_ - 1);
  y_ = std::clamp(y_, 0, rows_ - 1);
}

void VtScreen::Print(char32_t ch) {
  if ((shifted_out_ ? g1_graphics_ : g0_graphics_)) ch = DecGraphic(ch);
  // wcwidth goes by the process's character locale. It gives -1 for what it holds unprintable,
  // which is then taken as one column wide.
  int width = wcwidth(wchar_t(ch));
  if (width == 0) return;  // combining marks: the cell keeps its base
  if (width < 0) width = 1;
  last_glyph_ = Utf8(ch);
  last_width_ = width;
  PutCell(last_glyph_, width);
}

void VtScreen::PutCell(const std::string& glyph, int width) {
  // Filling the last column only sets wrap_pending_; the wrap waits for the next character, so
  // text that exactly fills the bottom row does not scroll it away. A wide character with just one
  // column left blanks that column and wraps at once.
  if (wrap_pending_ || (width == 2 && x_ == cols_ - 1)) {
    if (!wrap_pending_) EraseCells(y_, x_, cols_);
    x_ = 0;
    wrap_pending_ = false;
    LineFeed();
  }
  auto& row = cells_[size_t(y_)];
  // Half of a wide character overwritten: its other half goes blank.
  if (row[size_t(x_)].empty() && x_ > 0) row[size_t(x_ - 1)] = " ";
  row[size_t(x_)] = glyph;
  // The empty right half lets Row join the cells without a stray blank. The wrap above has already
  // moved a wide character out of the last column, so on a screen of two columns or more this
  // index exists.
  if (width == 2) row[size_t(x_ + 1)] = "";
  int after = x_ + width;
  if (after < cols_ && row[size_t(after)].empty()) row[size_t(after)] = " ";
  if (after >= cols_) {
    x_ = cols_ - 1;
    wrap_pending_ = true;
  } else {
    x_ = after;
  }
}

void VtScreen::LineFeed() {
  wrap_pending_ = false;
  // Only the region's bottom row scrolls. Below the region the cursor just steps down and stops at
  // the last row.
  if (y_ == bottom_) {
    if (InsideMargins()) ScrollUp(top_, bottom_, 1);
  }
  else if (y_ < rows_ - 1) ++y_;
}

void VtScreen::ReverseLineFeed() {
  wrap_pending_ = false;
  if (y_ == top_) {
    if (InsideMargins()) ScrollDown(top_, bottom_, 1);
  }
  else if (y_ > 0) --y_;
}

void VtScreen::ScrollUp(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // Going from the top down reads each row before it is overwritten. With rows 0 to 4 and n 2, row
  // 0 takes row 2, and rows 3 and 4 go blank.
  for (int y = top; y <= bottom; ++y) {
    if (y + n <= bottom) MoveCells(y + n, y);
    else EraseCells(y, left_, right_ + 1);
  }
}

void VtScreen::ScrollDown(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // The order is reversed here because the sources lie above their targets; from the top, the
  // first rows would be copied over and over.
  for (int y = bottom; y >= top; --y) {
    if (y - n >= top) MoveCells(y - n, y);
    else EraseCells(y, left_, right_ + 1);
  }
}

void VtScreen::MoveCells(int from, int to) {
  auto& src = cells_[size_t(from)];
  auto& dst = cells_[size_t(to)];
  std::copy(src.begin() + left_, src.begin() + right_ + 1, dst.begin() + left_);
  // Wide characters cut by a margin lose their other half.
  if (left_ > 0 && dst[size_t(left_)].empty()) dst[size_t(left_)] = " ";
  if (right_ + 1 < cols_ && dst[size_t(right_ + 1)].empty()) dst[size_t(right_ + 1)] = " ";
}

void VtScreen::EraseCells(int y, int from, int to) {
  auto& row = cells_[size_t(y)];
  from = std::max(from, 0);
  to = std::min(to, cols_);
  // An empty range must leave here, since from may equal cols_ and the next test would then read
  // past the row.
  if (from >= to) return;
  // A wide character cut in two by the erase loses its other half.
  if (from > 0 && row[size_t(from)].empty()) row[size_t(from - 1)] = " ";
  for (int x = from; x < to; ++x) row[size_t(x)] = " ";
  if (to < cols_ && row[size_t(to)].empty()) row[size_t(to)] = " ";
}

}  // namespace zolbench
