#include "platform/terminal/cell_glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/sjis/sjis.h"

namespace platform {
namespace {

constexpr int kRows = 6;

// A small display memory: spaces with the normal attribute.
struct Planes {
  std::vector<uint16_t> code = std::vector<uint16_t>(kRows * 80, 0x0020);
  std::vector<uint16_t> attr = std::vector<uint16_t>(kRows * 80, 0x00E1);

  // Shift-JIS bytes written from (x, y) as display memory holds them.
  void Put(int x, int y, std::string_view sjis, uint8_t a = 0xE1) {
    int at = y * 80 + x;
    for (size_t i = 0; i < sjis.size(); ++i) {
      auto b = uint8_t(sjis[i]);
      if (i + 1 < sjis.size() && IsSjisLeadStrict(b) && IsSjisTrail(uint8_t(sjis[i + 1]))) {
        uint16_t jis = SjisToJisCode(uint16_t(b << 8 | uint8_t(sjis[i + 1])));
        uint16_t j1 = jis >> 8, j2 = jis & 0xFF;
        code[at] = uint16_t(j2 << 8 | (j1 - 0x20));
        code[at + 1] = uint16_t((j2 + 0x80) << 8 | (j1 - 0x20));
        attr[at] = attr[at + 1] = a;
        at += 2;
        ++i;
      } else {
        code[at] = b;
        attr[at] = a;
        ++at;
      }
    }
  }
  void PutUtf8(int x, int y, const char* utf8, uint8_t a = 0xE1) {
    std::string sjis;
    ASSERT_TRUE(Utf8ToSjis(utf8, &sjis)) << utf8;
    Put(x, y, sjis, a);
  }
  std::vector<TermCell> Render() const {
    std::vector<TermCell> out(kRows * 80);
    RenderCells(code.data(), attr.data(), kRows, out.data());
    return out;
  }
};

// A rendered row as the terminal would show it, trailing blanks cut.
std::string RowText(const std::vector<TermCell>& cells, int y) {
  std::u32string s;
  for (int x = 0; x < 80; ++x) {
    const TermCell& c = cells[y * 80 + x];
    if (c.width > 0) s += c.ch;
  }
  while (!s.empty() && s.back() == U' ') s.pop_back();
  std::string utf8;
  for (char32_t ch : s) {
    if (ch < 0x80) {
      utf8 += char(ch);
    } else if (ch < 0x800) {
      utf8 += char(0xC0 | (ch >> 6));
      utf8 += char(0x80 | (ch & 0x3F));
    } else {
      utf8 += char(0xE0 | (ch >> 12));
      utf8 += char(0x80 | ((ch >> 6) & 0x3F));
      utf8 += char(0x80 | (ch & 0x3F));
    }
  }
  return utf8;
}

class CellGlyphs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

TEST_F(CellGlyphs, JapaneseTextTakesTwoColumnsPerCharacter) {
  Planes p;
  p.PutUtf8(0, 0, "日本語 ABC ｶﾀｶﾅ");
  auto cells = p.Render();
  EXPECT_EQ(RowText(cells, 0), "日本語 ABC ｶﾀｶﾅ");
  EXPECT_EQ(cells[0].width, 2);
  EXPECT_EQ(cells[1].width, 0) << "the right half is covered by the glyph";
  EXPECT_EQ(cells[7].ch, U'A');
}

TEST_F(CellGlyphs, FramesOfTheLineDrawingRowLineUpOneColumnPerCell) {
  Planes p;
  // A framed window over columns 2-11 and rows 1-4, drawn as the system draws
  // it: corners and lines are two-cell characters from the NEC row.
  const std::string tl = "\x86\xAE", tr = "\x86\xB2", bl = "\x86\xB6", br = "\x86\xBA", h = "\x86\xA2",
                    v = "\x86\xA4";
  p.Put(2, 1, tl + h + h + h + tr);
  p.Put(2, 4, bl + h + h + h + br);
  for (int y = 2; y <= 3; ++y) {
    p.Put(2, y, v);
    p.Put(10, y, v);
  }
  p.Put(4, 2, "OK");
  auto cells = p.Render();
  EXPECT_EQ(RowText(cells, 1), "  ┌────────┐");
  EXPECT_EQ(RowText(cells, 2), "  │ OK     │");
  EXPECT_EQ(RowText(cells, 3), "  │        │");
  EXPECT_EQ(RowText(cells, 4), "  └────────┘");
  for (int x = 2; x < 12; ++x) EXPECT_EQ(cells[80 + x].width, 1) << x;
}

TEST_F(CellGlyphs, TreeLinesOfTheLineDrawingRowKeepTheirStrokeInOneColumn) {
  Planes p;
  const std::string tee = "\x86\xBE", last = "\x86\xB6", h = "\x86\xA2", v = "\x86\xA4",
                    right_tee = "\x86\xC6", cross = "\x86\xDE";
  p.Put(0, 0, tee + h + "SRC");
  p.Put(0, 1, v + "  " + last + h + "LIB");
  p.Put(0, 2, last + h + "DOC " + h + right_tee + " " + cross);
  auto cells = p.Render();
  EXPECT_EQ(RowText(cells, 0), "├───SRC");
  EXPECT_EQ(RowText(cells, 1), "│   └───LIB");
  EXPECT_EQ(RowText(cells, 2), "└───DOC ───┤ ┼─");
}

TEST_F(CellGlyphs, AttributesGiveColourEffectsAndSecret) {
  struct Case {
    uint8_t attr;
    uint8_t color, effects;
    char32_t ch;
  } cases[] = {
      {0xE1, 7, 0, U'X'},
      {0x45, 2, kEffectReverse, U'X'},            // red reverse
      {0xC9, 6, kEffectUnderline, U'X'},          // yellow underlined
      {0xE7, 7, kEffectReverse | kEffectBlink, U'X'},
      {0x31, 1, 0, U'X'},                         // the vertical-line bit is not drawn
      {0xE0, 0, 0, U' '},                         // secret: a plain blank
  };
  for (const Case& c : cases) {
    Planes p;
    p.Put(5, 0, "X", c.attr);
    auto cells = p.Render();
    EXPECT_EQ(cells[5].color, c.color) << std::hex << int(c.attr);
    EXPECT_EQ(cells[5].effects, c.effects) << std::hex << int(c.attr);
    EXPECT_EQ(cells[5].ch, c.ch) << std::hex << int(c.attr);
  }
}

TEST_F(CellGlyphs, SingleBytesHalvesAndUndefinedCodes) {
  Planes p;
  p.Put(0, 0, std::string("\x1F\x01\x7F\x80\xE8 \xF5\xB1", 8));
  p.PutUtf8(78, 1, "日");         // whole in the last two columns
  p.code[79] = p.code[80 + 78];    // a left half at the end of a row...
  p.code[2 * 80] = p.code[80 + 79];  // ...and a right half at the start of one
  p.code[3 * 80 + 0] = 0x210F;     // JIS 2F21h: no character
  p.code[3 * 80 + 1] = 0xA10F;
  p.PutUtf8(0, 4, "α┌");        // narrow glyphs of double-byte characters
  auto cells = p.Render();
  EXPECT_EQ(RowText(cells, 0), "↓  ▁♠  ｱ");
  EXPECT_EQ(cells[79].ch, U' ') << "a left half without its right half";
  EXPECT_EQ(RowText(cells, 1), std::string(78, ' ') + "日");
  EXPECT_EQ(RowText(cells, 2), "") << "a right half alone";
  EXPECT_EQ(RowText(cells, 3), "〓");
  EXPECT_EQ(RowText(cells, 4), "α ┌─") << "a box corner continues to the right";
}

// Rows rendered again only where they may show otherwise: after edits of a
// few rows of a screen of tree lines, frames and text, the cells kept from
// the last frame and brought up to date must be what a whole rendering
// gives; a vertical line takes its stroke from the lines above and below it,
// so an edit rows away can change how an unchanged row shows.
TEST_F(CellGlyphs, RowsRenderedAgainOnlyWhereTheyChangedShowTheWholeScreen) {
  const std::string pieces[] = {"\x86\xBE", "\x86\xB6", "\x86\xA2", "\x86\xA4", "\x86\xC6", "\x86\xDE",
                                "\x86\xAE", "\x86\xB2", "A", " ", "\x8E\x91"};
  std::mt19937 rng(21);
  auto scribble = [&](Planes& p, int y) {
    for (int x = 0; x < 70;) {
      const std::string& piece = pieces[rng() % std::size(pieces)];
      p.Put(x, y, piece, rng() % 4 ? 0xE1 : 0xE5);
      x += int(piece.size() > 1 ? 2 : 1);
    }
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Planes before;
    for (int y = 0; y < kRows; ++y) scribble(before, y);
    // A vertical line through every row in one column pair, as a tree has.
    for (int y = 0; y < kRows; ++y) before.Put(74, y, "\x86\xA4");
    Planes after = before;
    const int edits = 1 + int(rng() % 2);
    for (int e = 0; e < edits; ++e) {
      const int y = int(rng() % kRows);
      if (rng() % 2) {
        scribble(after, y);
      } else {
        after.Put(74, y, rng() % 2 ? "AB" : "\x86\xBE");  // the line cut, or a branch off it
      }
    }
    // Once as it is, once with the flags of the rows that look around kept.
    std::vector<TermCell> kept = before.Render();
    RenderChangedCells(after.code.data(), after.attr.data(), before.code.data(), before.attr.data(), kRows,
                       kept.data());
    std::vector<TermCell> flagged(kept.size());
    uint8_t looking[kMaxRenderRows] = {};
    RenderCells(before.code.data(), before.attr.data(), kRows, flagged.data(), LocaleGlyphWidth, looking);
    RenderChangedCells(after.code.data(), after.attr.data(), before.code.data(), before.attr.data(), kRows,
                       flagged.data(), LocaleGlyphWidth, nullptr, looking);
    std::vector<TermCell> whole(kept.size());
    uint8_t looking_whole[kMaxRenderRows] = {};
    RenderCells(after.code.data(), after.attr.data(), kRows, whole.data(), LocaleGlyphWidth, looking_whole);
    for (int y = 0; y < kRows; ++y) {
      EXPECT_EQ(RowText(kept, y), RowText(whole, y)) << y;
      EXPECT_EQ(looking[y], looking_whole[y]) << y;
    }
    EXPECT_TRUE(kept == whole);
    EXPECT_TRUE(flagged == whole);
  }
}

}  // namespace
}  // namespace platform
