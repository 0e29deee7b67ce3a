#include "platform/console/console_display.h"

#include "platform/sjis/sjis.h"
#include "platform/vram/vram.h"

namespace platform {
namespace {

constexpr uint16_t kSpace = 0x0020;
constexpr uint16_t kNormalAttr = 0x00E1;

void PutCell(const ConsoleState& st, uint16_t code) {
  CellCode(st.cursor_x, st.cursor_y) = code;
  CellAttr(st.cursor_x, st.cursor_y) = kNormalAttr;
}

void ScrollRegionUp(int last) {
  uint16_t* code = TextCodePlane();
  uint16_t* attr = TextAttrPlane();
  for (int i = 0; i < last * kTextColumns; ++i) {
    code[i] = code[i + kTextColumns];
    attr[i] = attr[i + kTextColumns];
  }
  for (int x = 0; x < kTextColumns; ++x) {
    CellCode(x, last) = kSpace;
    CellAttr(x, last) = kNormalAttr;
  }
}

void LineFeed(ConsoleState* st) {
  int last = ConsoleLastRow();
  if (st->cursor_y >= last) {
    st->cursor_y = last;
    ScrollRegionUp(last);
  } else {
    ++st->cursor_y;
  }
}

// The cursor never rests past the last column: the next line begins at once.
void Advance(ConsoleState* st) {
  if (++st->cursor_x >= kTextColumns) {
    st->cursor_x = 0;
    LineFeed(st);
  }
}

}  // namespace

int ConsoleLastRow() {
  int last = *FarPtr(kConsoleLastRowFar);
  return last < kTextMaxRows ? last : kTextMaxRows - 1;
}

void DisplayClampCursor(ConsoleState* st) {
  int last = ConsoleLastRow();
  if (st->cursor_y > last) st->cursor_y = last;
  if (st->cursor_y < 0) st->cursor_y = 0;
  if (st->cursor_x >= kTextColumns) st->cursor_x = kTextColumns - 1;
  if (st->cursor_x < 0) st->cursor_x = 0;
}

void DisplayPutByte(ConsoleState* st, uint8_t b) {
  DisplayClampCursor(st);
  switch (b) {
    case '\r':
      st->cursor_x = 0;
      return;
    case '\n':
      LineFeed(st);
      return;
    case '\b':
      if (st->cursor_x > 0) --st->cursor_x;
      return;
    case '\t':
      do {
        PutCell(*st, kSpace);
        Advance(st);
      } while (st->cursor_x % 8 != 0);
      return;
    default:
      PutCell(*st, b);
      Advance(st);
  }
}

void DisplayPutPair(ConsoleState* st, uint8_t lead, uint8_t trail) {
  if (!IsSjisLeadStrict(lead)) {  // beyond what display memory can hold as a character
    DisplayPutByte(st, lead);
    DisplayPutByte(st, trail);
    return;
  }
  DisplayClampCursor(st);
  // Both halves stay on one line: a character that would start in the last
  // column goes to the next line, the last column left blank.
  if (st->cursor_x == kTextColumns - 1) {
    PutCell(*st, kSpace);
    Advance(st);
  }
  uint16_t jis = SjisToJisCode(uint16_t(lead << 8 | trail));
  PutCell(*st, KanjiLeftWord(jis));
  Advance(st);
  PutCell(*st, KanjiRightWord(jis));
  Advance(st);
}

}  // namespace platform
