/*
 * Shows the macro templates in a window while GRPH is held, keeps the function key labels on the
 * bottom row in step with SHIFT, and starts a macro by passing its template to HandOver.
 * MacroListFollow compares the new shift state with the previous one and from that opens or closes
 * the window, redraws list and labels, and moves the cursor bar. The window and the bar's last
 * place are kept in one static state between calls. HandOver also calls CloseMacroList, before it
 * leaves the screen.
 */
#include "commands/macro_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/handover.h"
#include "commands/panel_fields.h"
#include "common/configblock.h"
#include "core/panelstate.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/sjis/sjis.h"
#include "platform/vram/vram.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"
#include "screen/window.h"

namespace zol {

namespace {

constexpr int kWidth = 70;
constexpr int kHeight = 18;
// Two columns of 13 lines hold the 26 macros of one set, one per letter.
constexpr int kPerColumn = 13;
constexpr int kSetSize = 26;
constexpr int kListWidth = 30;   // template characters a list line shows
constexpr int kCurrentWidth = 64;
// The letter, the colon and the 30 template characters of a list line.
constexpr int kBarCells = 32;
// Offsets from the window's corner. The bars cover columns 2-33 and 36-67, inside the width of 70.
constexpr int kLeftColumn = 2, kRightColumn = 36, kFirstListRow = 4;
constexpr uint16_t kFrameStyle = 3;

struct Label {
  const char* text;
  // The cell of the label, from 0, that gets the shortcut colour: 2 is the "X" of " eXec ".
  int letterAt;
};
constexpr Label kPlain[10] = {{"LogDsk", 0}, {" Attr ", 1}, {" Copy ", 1}, {"Delete", 0}, {" Move ", 1},
                              {" Sort ", 1}, {"Rename", 0}, {" View ", 1}, {" Edit ", 1}, {" eXec ", 2}};
constexpr Label kShifted[10] = {{" Tree ", 1}, {"Atrmsk", 0}, {"Cpydir", 0}, {"rmDir ", 2}, {"mKdir ", 1},
                                {" Wild ", 1}, {"Rencpy", 0}, {" Pack ", 1}, {"Unpack", 0}, {"sHell ", 1}};

struct ListState {
  Window* window = nullptr;
  // The list line that now has the bar's colour, or -1 when a new window has none yet.
  int16_t drawnCursor = -1;
};
ListState& L() {
  static ListState s;
  return s;
}

// Where the layout put the window (the screen's rows decide).
int16_t OriginX() { return g_Panel.macroOriginX; }
int16_t OriginY() { return g_Panel.macroOriginY; }

bool Held(uint16_t shift, uint8_t bit) { return (shift & bit) != 0; }

// A macro's template as text: the slot may be full without a terminator.
std::string Template(int n) {
  const char* t = Cfg().MacroTable[n];
  return std::string(t, strnlen(t, kMacroEntryLen));
}

// `text` cut to at most `width` bytes without splitting a double-byte
// character, then padded with spaces to `width`.
std::string Fitted(const std::string& text, size_t width) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t len = platform::SjisCharLen(text, end);
    // With width 30 and 29 bytes taken, a double-byte character would reach 31, so it is left out
    // and one space fills the cell.
    if (end + len > width) break;
    end += len;
  }
  std::string out = text.substr(0, end);
  out.resize(width, ' ');
  return out;
}

// `width` counts the template only; the result is two bytes longer.
std::string Line(char letter, int n, size_t width) { return std::string(1, letter) + ":" + Fitted(Template(n), width); }

// Cursor 0-12 is in the left column, 13-25 in the right. Cursor 14 is therefore on the right, in
// the second list row.
int16_t BarColumn(int16_t cursor) { return int16_t(OriginX() + (cursor < kPerColumn ? kLeftColumn : kRightColumn)); }
int16_t BarRow(int16_t cursor) { return int16_t(OriginY() + kFirstListRow + cursor % kPerColumn); }

// Changes attributes only, so the text under the bar need not be written again. The right edge is
// inclusive, hence the -1.
void ColourBar(int16_t cursor, int colour) {
  const int16_t x = BarColumn(cursor), y = BarRow(cursor);
  SetAttrRect(x, y, int16_t(x + kBarCells - 1), y, Cfg().Colors[colour]);
}

void DrawList(bool small) {
  // Capital letters stand for macros 0-25, small ones for 26-51. Both sets use the same 26 places.
  const int base = small ? kSetSize : 0;
  const char first = small ? 'a' : 'A';
  for (int i = 0; i < kSetSize; ++i) {
    const int16_t x = BarColumn(int16_t(i)), y = BarRow(int16_t(i));
    PutTextAttr(x, y, Line(char(first + i), base + i, kListWidth).c_str(), Cfg().Colors[Color_MacCmd]);
  }
}

void DrawFunctionRow(bool small) {
  const int16_t y = int16_t(g_Panel.screenRows - 1);
  ClearRect(0, y, 79, y);
  // The recording mark takes the first cells of the row; the labels start at column 4.
  if (g_KeyRecorder.recording) PutTextAttr(0, y, platform::Sj("ﾏｸﾛ"), Cfg().Colors[Color_Macro]);
  for (int k = 0; k < 10; ++k) {
    int at = 0;
    const char* label = FunctionKeyLabel(small, k, &at);
    // Six cells and a space per label, with three more cells between the fifth and the sixth: they
    // start at columns 32 and 42.
    const int16_t x = int16_t(4 + 7 * k + (k >= 5 ? 3 : 0));
    PutTextAttr(x, y, label, Cfg().Colors[Color_Func]);
    SetAttrRect(int16_t(x + at), y, int16_t(x + at), y, Cfg().Colors[Color_FuncShort]);
  }
}

// A notice a command left on the bottom row (the tree scan's cut notice)
// stays there when the row is drawn afresh after the layout; the labels
// replace it at the next change of SHIFT.
bool RowHoldsNotice() {
  const int16_t y = int16_t(g_Panel.screenRows - 1);
  // Starts at column 4, so that the recording mark is not taken for a notice.
  for (int x = 4; x < 80; ++x) {
    if (platform::CellCode(x, y) != kCellSpace) return true;
  }
  return false;
}

// The list keeps the cursor within 0-25 whatever the loop left in it.
int16_t InRange(int16_t cursor) {
  int v = cursor;
  // C++ gives a negative remainder for a negative value, so whole sets are added first: -1 becomes
  // 25, and -27 gets 52 added and is 25 too.
  if (v < 0) v += kSetSize * ((kSetSize - 1 - v) / kSetSize);
  return int16_t(v % kSetSize);
}

}  // namespace

const char* FunctionKeyLabel(bool shifted, int k, int* letterAt) {
  // A key outside 0-9 gets the first label instead of reading past the table.
  const Label& l = (shifted ? kShifted : kPlain)[k < 0 || k > 9 ? 0 : k];
  if (letterAt) *letterAt = l.letterAt;
  return l.text;
}

void CloseMacroList() {
  ListState& s = L();
  // Does nothing when no window is open, so it may be called at any time. The pointer is cleared
  // so that the window is not closed twice.
  if (s.window) CloseWindow(s.window);
  s.window = nullptr;
}

// Also does its work when both states are equal: the bar then follows a cursor that has moved.
void MacroListFollow(uint16_t shift, uint16_t prevShift) {
  ListState& s = L();
  const uint16_t changed = uint16_t(shift ^ prevShift);
  const bool grph = Held(shift, platform::kShiftGrph);
  const bool small = Held(shift, platform::kShiftShift);
  bool redrawCurrent = false;
  bool shiftChanged = Held(changed, platform::kShiftShift);
  if (Held(changed, platform::kShiftGrph)) {
    if (grph && !s.window) {
      const int16_t x = OriginX(), y = OriginY();
      s.window = OpenWindow(x, y, int16_t(x + kWidth - 1), int16_t(y + kHeight - 1), Cfg().Colors[Color_MacFrm],
                            kFrameStyle);
      if (!s.window) return;
      PutText(int16_t(x + 27), int16_t(y + 1), platform::Sj("《 マクロ一覧 》"));
      // A new window is empty, so the list is drawn as if SHIFT had changed.
      shiftChanged = true;
      // The old position belonged to a closed window; its line must not be recoloured in this one.
      s.drawnCursor = -1;
    } else if (!grph) {
      CloseMacroList();
    }
  }
  const bool open = grph && s.window;
  if (shiftChanged) {
    if (open) {
      DrawList(small);
      // DrawList paints over the bar, and the current macro now comes from the other set.
      redrawCurrent = true;
    }
    // Only with an unknown previous state is the row checked for a notice. Later the labels
    // already fill it and would look like one.
    if (prevShift != kShiftRowUnknown || !RowHoldsNotice()) DrawFunctionRow(small);
  }
  const int16_t cursor = InRange(BoundMacroCursor());
  if (open && cursor != s.drawnCursor) {
    // The old line gets its list colour back before the bar is drawn elsewhere.
    if (s.drawnCursor >= 0) ColourBar(s.drawnCursor, Color_MacCmd);
    redrawCurrent = true;
  }
  if (open && redrawCurrent) {
    // Cursor 2 shows "C" and macro 2, or with SHIFT "c" and macro 28.
    const char letter = char((small ? 'a' : 'A') + cursor);
    PutTextAttr(int16_t(OriginX() + 2), int16_t(OriginY() + 2),
                Line(letter, cursor + (small ? kSetSize : 0), kCurrentWidth).c_str(), Cfg().Colors[Color_MacCur]);
    ColourBar(cursor, Color_MacCsr);
    s.drawnCursor = cursor;
  }
}

int16_t RunMacro(int16_t n, int16_t pane, int16_t row) {
  if (n < 0 || n >= kMacroEntries) return kNotHandedOver;
  const std::string text = Template(n);
  // An empty slot is turned away here, before HandOver changes the command line.
  if (text.empty()) return kNotHandedOver;
  return HandOver(kHandOverMacro, pane, row, text.c_str());
}

}  // namespace zol
