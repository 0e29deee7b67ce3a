// The macro list while GRPH is held: the window, its two columns, the
// current-macro line and the cursor bar, and the function-key row, as the
// shift keys and the loop's macro keys change them.
#include "commands_fixture.h"
#include "commands/macro_list.h"
#include "commands/panel_fields.h"
#include "core/loop/mainloop.h"
#include "platform/vram/vram.h"
#include "screen/textscreen.h"

namespace zol {
namespace {

// In the calls below the first argument is the shift state now and the second the state before:
// (G, 0) is GRPH going down, (0, G) its release.
constexpr uint16_t G = kShiftGrph, S = kShiftShift;
using platform::keys::kKeyDown;
using platform::keys::kKeyLeft;
using platform::keys::kKeyRight;
using platform::keys::kKeyUp;

// Gives two macros known texts and fills the screen with a pattern before each test. The helpers
// read the window back from the screen by its origin: 13 macros to a column, the left one at X() +
// 2 and the right one at X() + 36, the first row at Y() + 4.
class MacroListTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    std::snprintf(Cfg().MacroTable[1], kMacroEntryLen, "echo capital B");
    // The table holds the capitals at 0 to 25 and the small letters from 26 on, so 26 + 1 is "b".
    std::snprintf(Cfg().MacroTable[26 + 1], kMacroEntryLen, "echo small b");
    // 64 bytes, no terminator: the current-macro line shows all of them.
    std::memset(Cfg().MacroTable[14], 'x', kMacroEntryLen);
    // Copies the 34 digits without a NUL, which would otherwise end the entry early.
    std::memcpy(Cfg().MacroTable[14], "0123456789012345678901234567890123", 34);
    StartRun();
    g_Loop.macroCursor = 1;
    // The list reads the cursor through this pointer, so a test can move the bar by writing
    // g_Loop.macroCursor and calling MacroListFollow() again.
    BindMacroCursor(&g_Loop.macroCursor);
    // Something under the window to be put back.
    for (int16_t y = 0; y < 25; ++y) PutTextAttr(0, y, std::string(80, char('a' + y % 26)).c_str(), uint16_t(0x41 + y));
  }
  void TearDown() override {
    MacroListFollow(0, G);  // a test that left the window open closes it
    CommandsTest::TearDown();
  }
  int16_t X() const { return g_Panel.macroOriginX; }
  int16_t Y() const { return g_Panel.macroOriginY; }
  // The text of the list line of macro i (0-25) of the set shown.
  std::string ListLine(int i) const {
    // Macro 14 gives 14 % 13 = 1: the second row of the right column. The 32 columns are the
    // letter, the colon and 30 of the template.
    return Row(Y() + 4 + i % 13).substr(size_t(X() + (i < 13 ? 2 : 36)), 32);
  }
  uint16_t BarAttr(int i) const {
    // Reads the last of the line's 32 cells, so a bar that ended with the text would be noticed.
    return platform::CellAttr(X() + (i < 13 ? 2 : 36) + 31, Y() + 4 + i % 13);
  }
  static std::string Pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
  }
  std::string BottomRow() const { return Row(24); }
};

TEST_F(MacroListTest, GrphShowsTheCapitalsAndShiftSwitchesToTheSmallLettersLive) {
  ASSERT_EQ(g_Panel.screenRows, 25);
  ASSERT_EQ(X(), 5);
  ASSERT_EQ(Y(), 3);
  // Were the two colours equal, the checks on the bar could not tell it from the other lines.
  ASSERT_NE(Cfg().Colors[Color_MacCsr], Cfg().Colors[Color_MacCmd]);
  MacroListFollow(G, 0);
  EXPECT_NE(Row(Y() + 1).find(Sj("《 マクロ一覧 》")), std::string::npos);
  // The title is 16 columns wide, so 27 columns before it centre it in a width of 70.
  EXPECT_EQ(Row(Y() + 1).find(Sj("《")), size_t(X() + 27));
  EXPECT_EQ(ListLine(0), Pad("A:", 32));
  EXPECT_EQ(ListLine(1), Pad("B:echo capital B", 32));
  EXPECT_EQ(ListLine(25), Pad("Z:", 32));
  // 66 columns are the letter, the colon and the 64 bytes a macro can have.
  EXPECT_EQ(Row(Y() + 2).substr(size_t(X() + 2), 66), Pad("B:echo capital B", 66));
  EXPECT_EQ(BarAttr(1), Cfg().Colors[Color_MacCsr]);
  EXPECT_EQ(BarAttr(0), Cfg().Colors[Color_MacCmd]);
  EXPECT_EQ(BottomRow().substr(4, 6), "LogDsk");
  // The tenth label starts at 4 + 7 * 9 + 3 = 70.
  EXPECT_EQ(BottomRow().substr(70, 6), " eXec ");

  MacroListFollow(G | S, G);
  EXPECT_EQ(ListLine(1), Pad("b:echo small b", 32));
  EXPECT_EQ(ListLine(25), Pad("z:zolcust", 32));
  EXPECT_EQ(Row(Y() + 2).substr(size_t(X() + 2), 66), Pad("b:echo small b", 66));
  EXPECT_EQ(BottomRow().substr(4, 6), " Tree ");
  EXPECT_EQ(BottomRow().substr(70, 6), "sHell ");
  // The bar keeps its place when the set changes: the cursor is an index within the set, here 1
  // for both "B" and "b".
  EXPECT_EQ(BarAttr(1), Cfg().Colors[Color_MacCsr]);

  MacroListFollow(G, G | S);
  EXPECT_EQ(ListLine(1), Pad("B:echo capital B", 32));
  EXPECT_EQ(BottomRow().substr(4, 6), "LogDsk");
}

TEST_F(MacroListTest, TheFunctionKeyRowHasItsLabelsAndKeyLettersForBothSets) {
  struct Case {
    uint16_t shift;
    const char* row;       // columns 4-75
    const char* letters;   // the key letter of each label
  } cases[] = {
      {0, "LogDsk  Attr   Copy  Delete  Move      Sort  Rename  View   Edit   eXec ", "LACDMSRVEX"},
      {S, " Tree  Atrmsk Cpydir rmDir  mKdir      Wild  Rencpy  Pack  Unpack sHell ", "TACDKWRPUH"},
  };
  for (const Case& c : cases) {
    // The exclusive or makes the state before the opposite one, so each call is a change of SHIFT.
    // GRPH is not held: the row follows SHIFT without the window.
    MacroListFollow(c.shift, uint16_t(c.shift ^ S));
    EXPECT_EQ(BottomRow().substr(4, 72), c.row);
    EXPECT_EQ(BottomRow().substr(0, 4), "    ");
    for (int k = 0; k < 10; ++k) {
      // Labels are six columns wide with one between them, and the second five stand three further
      // right: label 5 starts at 4 + 35 + 3 = 42.
      const int x = 4 + 7 * k + (k >= 5 ? 3 : 0);
      int at = -1;
      // Yields the key letter's place within the label: 2 for the "X" of " eXec ", so column 72 on
      // the screen.
      FunctionKeyLabel(c.shift != 0, k, &at);
      EXPECT_EQ(BottomRow()[size_t(x + at)], c.letters[k]) << k;
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(platform::CellAttr(x + i, 24), Cfg().Colors[i == at ? Color_FuncShort : Color_Func]) << k << i;
    }
  }
  // While keys are being recorded the indicator stays at the row's start.
  g_KeyRecorder.recording = 1;
  MacroListFollow(G | S, G);
  EXPECT_EQ(BottomRow().substr(0, 4), Sj("ﾏｸﾛ") + " ");
  EXPECT_EQ(platform::CellAttr(0, 24), Cfg().Colors[Color_Macro]);
  MacroListFollow(G, G | S);
  EXPECT_EQ(BottomRow().substr(0, 3), Sj("ﾏｸﾛ"));
  EXPECT_EQ(BottomRow().substr(4, 6), "LogDsk");
  // The recorder is global and would otherwise still be recording in later tests.
  g_KeyRecorder.recording = 0;
}

TEST_F(MacroListTest, ReleasingGrphPutsTheScreenBackExactly) {
  std::vector<uint16_t> codes, attrs;
  auto snap = [&](std::vector<uint16_t>* c, std::vector<uint16_t>* a) {
    c->clear();
    a->clear();
    // Leaves out row 24, where the function keys replace the pattern and change with SHIFT.
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 80; ++x) {
        c->push_back(platform::CellCode(x, y));
        a->push_back(platform::CellAttr(x, y));
      }
  };
  snap(&codes, &attrs);
  MacroListFollow(G, 0);
  // Changing the set redraws an open window. If the covered screen were saved again here, the
  // window itself would be put back at the end.
  MacroListFollow(G | S, G);
  std::vector<uint16_t> during, duringAttrs;
  snap(&during, &duringAttrs);
  // Makes sure the window did change the screen, or the comparison after the release would prove
  // nothing.
  EXPECT_NE(during, codes);
  // GRPH is let go while SHIFT stays down, which has to close the window too.
  MacroListFollow(S, G | S);
  std::vector<uint16_t> after, afterAttrs;
  snap(&after, &afterAttrs);
  EXPECT_EQ(after, codes);
  EXPECT_EQ(afterAttrs, attrs);
}

TEST_F(MacroListTest, ALongTemplateIsCutInTheListAndWholeOnTheCurrentLine) {
  g_Loop.macroCursor = 14;  // O
  MacroListFollow(G, 0);
  EXPECT_EQ(ListLine(14), "O:012345678901234567890123456789");
  EXPECT_EQ(Row(Y() + 2).substr(size_t(X() + 2), 66),
            "O:0123456789012345678901234567890123" + std::string(kMacroEntryLen - 34, 'x'));
  // A double-byte character across the 30th column is not split.
  const std::string kanji = std::string(29, 'k') + Sj("漢字");
  std::snprintf(Cfg().MacroTable[2], kMacroEntryLen, "%s", kanji.c_str());
  // To the small letters and back, so that the list is drawn again with the new text of "C".
  MacroListFollow(G | S, G);
  MacroListFollow(G, G | S);
  // The first kanji would take columns 30 and 31 of the template, so a blank stands in column 30
  // instead of its lead byte.
  EXPECT_EQ(ListLine(2), "C:" + std::string(29, 'k') + " ");
}

TEST_F(MacroListTest, TheLoopsMacroKeysMoveTheBarAcrossTheColumns) {
  MacroListFollow(G, 0);
  // Tells the loop that GRPH was already down, in step with the window opened above.
  g_Loop.prevShift = G;
  // Left and right go to the same row of the other column, 13 entries away; up and down wrap
  // between A and Z.
  struct Case {
    int16_t from;
    uint8_t key;
    int16_t to;
  } cases[] = {
      {25, kKeyDown, 0},   // Z to A, the left column's top
      {1, kKeyLeft, 14},   // B to O in the right column
      {14, kKeyRight, 1},  // and back
      {0, kKeyUp, 25},
  };
  for (const Case& c : cases) {
    g_Loop.macroCursor = c.from;
    // The shift state is unchanged, so this call just brings the bar to the cursor set above.
    MacroListFollow(G, G);
    ASSERT_EQ(BarAttr(c.from), Cfg().Colors[Color_MacCsr]);
    EXPECT_EQ(MacroKey(c.key, G), kCodeWait);
    EXPECT_EQ(g_Loop.macroCursor, c.to);
    EXPECT_EQ(BarAttr(c.to), Cfg().Colors[Color_MacCsr]) << c.from << "->" << c.to;
    EXPECT_EQ(BarAttr(c.from), Cfg().Colors[Color_MacCmd]) << c.from << "->" << c.to;
    EXPECT_EQ(Row(Y() + 2)[size_t(X() + 2)], char('A' + c.to));
  }
}

}  // namespace
}  // namespace zol
