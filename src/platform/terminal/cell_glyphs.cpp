#include "platform/terminal/cell_glyphs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <initializer_list>

#include "platform/sjis/sjis.h"

namespace platform {
namespace {

constexpr int kColumns = 80;
constexpr char32_t kGeta = U'〓';

// Graphic characters 80h-9Fh and E0h-FFh. The machine's own glyphs for
// E0h-FFh end in kanji that no one-column glyph can show: those are blanks.
constexpr char32_t kGraphic80[32] = {
    U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█', U'▏', U'▎', U'▍', U'▌', U'▋', U'▊', U'▉', U'┼',
    U'┴', U'┬', U'┤', U'├', U'▔', U'─', U'│', U'▕', U'┌', U'┐', U'└', U'┘', U'╭', U'╮', U'╰', U'╯',
};
constexpr char32_t kGraphicE0[32] = {
    U'═', U'╞', U'╪', U'╡', U'◢', U'◣', U'◥', U'◤', U'♠', U'♥', U'♦', U'♣', U'●', U'○', U'╱', U'╲',
    U'╳', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ', U' ',
};

char32_t AnkGlyph(uint8_t b) {
  if (b == 0x1F) return U'↓';
  if (b < 0x20 || b == 0x7F || b == 0xA0) return U' ';
  if (b < 0x7F) return b;
  if (b < 0xA0) return kGraphic80[b - 0x80];
  if (b < 0xE0) return SjisByteToUnicode(b);
  return kGraphicE0[b - 0xE0];
}

// The NEC line-drawing row: JIS 2C24h + i is U+2500 + i (─ to ╋).
constexpr uint16_t kNecFirst = 0x2C24;
constexpr int kNecCount = 0x4C;
enum Stroke { kNoStroke, kStrokeLeft, kStrokeRight, kStrokeFromContext };

struct NecHalves {
  char32_t left, right;  // the two cells (for a vertical line, the stroke)
  Stroke stroke;         // the cell holding the vertical stroke
};

// Whether the horizontal arm that crosses into the other cell is heavy, by
// position in each family of the block.
bool HeavyArm(int i) {
  auto in = [](int j, std::initializer_list<int> set) {
    for (int k : set) if (k == j) return true;
    return false;
  };
  if (i >= 12 && i < 28) return in((i - 12) % 4, {1, 3});             // corners
  if (i >= 28 && i < 44) return in((i - 28) % 8, {1, 5, 6, 7});       // ├ and ┤ families
  if (i >= 44 && i < 60) return in((i - 44) % 8, {2, 3, 6, 7});       // ┬ and ┴ families
  return in(i - 60, {2, 3, 7, 9, 10, 11, 13, 14, 15});                // ┼ family
}

NecHalves HalvesOf(int i) {
  char32_t glyph = char32_t(0x2500 + i);
  if (i < 12) {  // ─━│┃ ┄┅┆┇ ┈┉┊┋
    if (i & 2) return {glyph, glyph, kStrokeFromContext};
    return {glyph, glyph, kNoStroke};
  }
  char32_t arm = HeavyArm(i) ? U'━' : U'─';
  bool opens_left = (i >= 16 && i < 20) || (i >= 24 && i < 28) || (i >= 36 && i < 44);  // ┐ ┘ ┤
  if (opens_left) return {arm, glyph, kStrokeRight};
  return {glyph, arm, kStrokeLeft};  // ┌ └ ├, and ┬ ┴ ┼ drawn from their left cell
}

// The NEC row index of the character in cell (x, y), or -1.
int NecAt(const uint16_t* codes, int x, int y) {
  if (x < 0 || x >= kColumns) return -1;
  uint16_t code = codes[y * kColumns + x];
  if ((code >> 8) == 0) return -1;
  int jis = ((code & 0xFF) + 0x20) << 8 | ((code >> 8) & 0x7F);
  return jis >= kNecFirst && jis < kNecFirst + kNecCount ? jis - kNecFirst : -1;
}

// Whether a vertical line in columns lx, lx+1 has its stroke on the right:
// where the nearest other line character above (else below) has it.
bool StrokeOnRight(const uint16_t* codes, int rows, int lx, int y) {
  for (int step : {-1, 1}) {
    for (int yy = y + step; yy >= 0 && yy < rows; yy += step) {
      int k = NecAt(codes, lx, yy);
      if (k < 0) k = NecAt(codes, lx + 1, yy);
      if (k < 0) break;
      Stroke s = HalvesOf(k).stroke;
      if (s == kStrokeRight) return true;
      if (s == kStrokeLeft) return false;
      if (s == kNoStroke) break;
    }
  }
  return false;
}

char32_t NecHalf(const uint16_t* codes, int rows, int x, int y, int i, bool right) {
  NecHalves h = HalvesOf(i);
  if (h.stroke != kStrokeFromContext) return right ? h.right : h.left;
  bool on_right = StrokeOnRight(codes, rows, right ? x - 1 : x, y);
  return on_right == right ? h.left : U' ';
}

// The line that continues a box-drawing character into the cell on its right.
char32_t RightArm(char32_t u) {
  switch (u) {
    case U'─': case U'┌': case U'└': case U'├': case U'┬': case U'┴': case U'┼':
    case U'┠': case U'┰': case U'┸': case U'╂':
      return U'─';
    case U'━': case U'┏': case U'┗': case U'┣': case U'┳': case U'┻': case U'╋':
    case U'┯': case U'┷': case U'┿': case U'┝':
      return U'━';
    default:
      return U' ';
  }
}

}  // namespace

int LocaleGlyphWidth(char32_t ch) { return wcwidth(wchar_t(ch)); }

namespace {

// What each one-byte character shows: its glyph where that fits in one
// cell, else a blank; asked once a frame (most cells are these, and the
// locale's answer costs a call each).
struct AnkWidths {
  GlyphWidthFn width_of;
  int8_t fits[256];
  char32_t shown[256];
  explicit AnkWidths(GlyphWidthFn f) : width_of(f) { std::fill(std::begin(fits), std::end(fits), int8_t(-1)); }
  char32_t Shown(uint8_t code) {
    if (fits[code] < 0) {
      const char32_t g = AnkGlyph(code);
      fits[code] = width_of(g) == 1;
      shown[code] = fits[code] ? g : U' ';
    }
    return shown[code];
  }
};

// A cell's colour and effects by its attribute byte.
struct AttrLook {
  uint8_t color, effects;
};
constexpr AttrLook LookOf(uint8_t attr) {
  return {uint8_t(attr >> 5), uint8_t(((attr & 0x02) ? kEffectBlink : 0) | ((attr & 0x04) ? kEffectReverse : 0) |
                                      ((attr & 0x08) ? kEffectUnderline : 0))};
}
constexpr auto kAttrLooks = [] {
  std::array<AttrLook, 256> looks{};
  for (int a = 0; a < 256; ++a) looks[size_t(a)] = LookOf(uint8_t(a));
  return looks;
}();

void RenderRow(const uint16_t* codes, const uint16_t* attrs, int rows, int y, TermCell* out, AnkWidths& ank) {
  const GlyphWidthFn width_of = ank.width_of;
  const uint16_t* code_row = codes + y * kColumns;
  const uint16_t* attr_row = attrs + y * kColumns;
  TermCell* row = out + y * kColumns;
  for (int x = 0; x < kColumns; ++x) {
    uint8_t attr = uint8_t(attr_row[x]);
    TermCell c;
    c.color = kAttrLooks[attr].color;
    c.effects = kAttrLooks[attr].effects;
    if (!(attr & 0x01)) {  // secret: nothing shows
      row[x] = TermCell{U' ', 1, 0, 0};
      continue;
    }
    uint16_t code = code_row[x];
    if ((code >> 8) == 0) {
      c.ch = ank.Shown(uint8_t(code));
      row[x] = c;
      continue;
    }
    bool right = (code & 0x8000) != 0;
    if (int i = NecAt(codes, x, y); i >= 0) {
      c.ch = NecHalf(codes, rows, x, y, i, right);
      row[x] = c;
      continue;
    }
    bool partner = !right && x + 1 < kColumns && code_row[x + 1] == (code | 0x8000);
    if (!partner) {  // half a character cannot be shown
      c.ch = U' ';
      row[x] = c;
      continue;
    }
    uint16_t jis = uint16_t(((code & 0xFF) + 0x20) << 8 | (code >> 8));
    char32_t u = JisToUnicode(jis);
    int w = u ? width_of(u) : -1;
    if (w != 1 && w != 2) {
      u = kGeta;
      w = width_of(u);
      if (w != 1 && w != 2) u = U'?', w = 1;
    }
    c.ch = u;
    c.width = uint8_t(w);
    row[x] = c;
    // The right cell keeps its own attribute for its half.
    TermCell r;
    uint8_t rattr = uint8_t(attr_row[x + 1]);
    r.color = c.color;
    r.effects = c.effects;
    if (w == 2) {
      r.ch = 0;
      r.width = 0;
    } else {
      r.color = kAttrLooks[rattr].color;
      r.effects = kAttrLooks[rattr].effects;
      r.ch = (rattr & 0x01) ? RightArm(u) : U' ';
      if (!(rattr & 0x01)) r.color = 0, r.effects = 0;
    }
    row[x + 1] = r;
    ++x;
  }
}

// Whether row y, the same as before, may show otherwise now that the rows
// marked in `changed` did change: a line character that takes its stroke
// from those above and below it looks through them up to the row that ends
// them, and one of those changed.
bool LooksThroughChangedRows(const uint16_t* codes, int rows, int y, const bool* changed) {
  for (int x = 0; x < kColumns; ++x) {
    const int i = NecAt(codes, x, y);
    if (i < 0 || HalvesOf(i).stroke != kStrokeFromContext) continue;
    const int lx = (codes[y * kColumns + x] & 0x8000) ? x - 1 : x;
    for (int step : {-1, 1}) {
      for (int yy = y + step; yy >= 0 && yy < rows; yy += step) {
        if (changed[yy]) return true;
        if (NecAt(codes, lx, yy) < 0 && NecAt(codes, lx + 1, yy) < 0) break;
      }
    }
  }
  return false;
}

// Whether row y holds a line character that takes its stroke from context.
bool LooksAround(const uint16_t* codes, int y) {
  for (int x = 0; x < kColumns; ++x) {
    const int i = NecAt(codes, x, y);
    if (i >= 0 && HalvesOf(i).stroke == kStrokeFromContext) return true;
  }
  return false;
}

}  // namespace

void RenderCells(const uint16_t* codes, const uint16_t* attrs, int rows, TermCell* out,
                 GlyphWidthFn width_of, uint8_t* looking_rows) {
  AnkWidths ank(width_of);
  for (int y = 0; y < rows; ++y) {
    RenderRow(codes, attrs, rows, y, out, ank);
    if (looking_rows && y < kMaxRenderRows) looking_rows[y] = LooksAround(codes, y);
  }
}

bool RenderChangedCells(const uint16_t* codes, const uint16_t* attrs, const uint16_t* was_codes,
                        const uint16_t* was_attrs, int rows, TermCell* out, GlyphWidthFn width_of, bool* rendered,
                        uint8_t* looking_rows) {
  if (rows > kMaxRenderRows) {
    RenderCells(codes, attrs, rows, out, width_of, looking_rows);
    if (rendered) std::fill_n(rendered, kMaxRenderRows, true);
    return true;
  }
  if (rendered) std::fill_n(rendered, kMaxRenderRows, false);
  // Most flushes find nothing new (a look at the keyboard flushes too): the
  // planes compared whole answer those at once.
  const size_t plane_bytes = size_t(rows) * kColumns * sizeof(uint16_t);
  if (std::memcmp(codes, was_codes, plane_bytes) == 0 && std::memcmp(attrs, was_attrs, plane_bytes) == 0) return false;
  bool changed[kMaxRenderRows];
  bool any = false;
  for (int y = 0; y < rows; ++y) {
    const size_t at = size_t(y * kColumns), bytes = kColumns * sizeof(uint16_t);
    changed[y] = std::memcmp(codes + at, was_codes + at, bytes) != 0 || std::memcmp(attrs + at, was_attrs + at, bytes) != 0;
    any |= changed[y];
  }
  if (!any) return false;
  AnkWidths ank(width_of);
  for (int y = 0; y < rows; ++y) {
    // (A row the same as before looks as it did: its flag holds.)
    const bool may_look = !looking_rows || looking_rows[y];
    if (changed[y] || (may_look && LooksThroughChangedRows(codes, rows, y, changed))) {
      RenderRow(codes, attrs, rows, y, out, ank);
      if (rendered) rendered[y] = true;
      if (looking_rows && changed[y]) looking_rows[y] = LooksAround(codes, y);
    }
  }
  return true;
}

}  // namespace platform
