// Display memory -> what the terminal shows, cell by cell; no terminal needed.
//
// - Single-byte codes: ASCII; half-width katakana A1h-DFh; the graphic
//   characters 80h-9Fh and E0h-FFh through a table of our own (block pieces,
//   box pieces, card suits; those without a one-column glyph as blanks);
//   1Fh as a down arrow, other control codes and 7Fh as blanks.
// - A double-byte character (JIS in the two cells, the right one with bit 15
//   set) is drawn as its CP932 glyph at the left cell when its right half is
//   beside it: a full-width glyph takes both columns, a narrow one is followed
//   by a blank. A half without its partner is a blank, and an undefined code
//   the geta mark.
// - The NEC line-drawing row (JIS 2C24h-2C6Fh, Shift-JIS 86A2h-86EDh, the
//   box-drawing characters ─ to ╋ in Unicode order) is drawn one terminal
//   column per cell, each half on its own: horizontal lines in both cells; a
//   corner or tee puts its vertical stroke in the cell away from its arm
//   (top-left "┌─", top-right "─┐", "├─", "─┤"), crossings and ┬ ┴ in the
//   left cell; a vertical line puts it in the cell that the nearest line
//   character above or below in the same columns has it in (left by
//   default), the other cell blank. So window frames and tree lines line up.
//   Other box-drawing characters are continued to the right with a line
//   where they have a right arm.
// - Attribute byte: bit 0 clear (secret) shows a plain blank; blink, reverse,
//   underline as effects; colour = bits 5-7 (GRB); the vertical-line bit 4 is
//   not drawn.
#pragma once
#include <cstdint>
#include <type_traits>

namespace platform {

constexpr uint8_t kEffectBlink = 1;
constexpr uint8_t kEffectReverse = 2;
constexpr uint8_t kEffectUnderline = 4;

struct TermCell {
  char32_t ch = U' ';
  uint8_t width = 1;    // 1; 2 for a wide glyph (the next cell is covered); 0 covered
  uint8_t color = 7;    // PC-98 colour number: 0 black, 1 blue, 2 red, 3 magenta,
                        // 4 green, 5 cyan, 6 yellow, 7 white
  uint8_t effects = 0;  // kEffect* bits
  uint8_t unused = 0;   // (no padding: rows of cells compare as memory)
  bool operator==(const TermCell&) const = default;
};
static_assert(std::has_unique_object_representations_v<TermCell>);

// Terminal columns a character takes (wcwidth in the running locale).
using GlyphWidthFn = int (*)(char32_t);
int LocaleGlyphWidth(char32_t ch);

constexpr int kMaxRenderRows = 64;

// `rows` rows of 80 cells from the two planes into out[rows * 80]. With
// `looking_rows` (kMaxRenderRows flags), which rows hold a line character
// that takes its stroke from the rows above and below it.
void RenderCells(const uint16_t* codes, const uint16_t* attrs, int rows, TermCell* out,
                 GlyphWidthFn width_of = LocaleGlyphWidth, uint8_t* looking_rows = nullptr);

// The same where `out` holds the cells of the planes `was_codes` and
// `was_attrs`: only the rows that may show otherwise are rendered again
// (those that changed, and those whose line characters look at them). With
// `rendered` (kMaxRenderRows flags), which rows those were; false when none.
// With `looking_rows`, those flags of the planes before (as RenderCells or
// the last call left them), brought up to date: only the rows flagged are
// looked at for lines through changed rows.
bool RenderChangedCells(const uint16_t* codes, const uint16_t* attrs, const uint16_t* was_codes,
                        const uint16_t* was_attrs, int rows, TermCell* out,
                        GlyphWidthFn width_of = LocaleGlyphWidth, bool* rendered = nullptr,
                        uint8_t* looking_rows = nullptr);

}  // namespace platform
