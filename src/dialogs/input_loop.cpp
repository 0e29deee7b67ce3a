// The input line: one line of text edited in place, with the field's history
// on UP and DOWN (SHIFT: the nearest line beginning with what was typed).
#include <cstdio>
#include <cstring>

#include "common/configblock.h"
#include "dialogs/dialog_loops.h"
#include "dialogs/history.h"
#include "dialogs/line_edit.h"
#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace zol {

using namespace platform::keys;

namespace {

constexpr uint8_t kCharBs = 0x08;
constexpr uint8_t kCharEsc = 0x1B;

// The escape sequence counts from 1, so cell (0, 0) is sent as 1;1.
void PlaceCursor(int16_t x, int16_t y) {
  char seq[24];
  int n = std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", y + 1, x + 1);
  platform::ConsoleWrite(std::string_view(seq, size_t(n)));
}

void Redraw(LineEdit* ed, int16_t x, int16_t y) {
  LineDraw d;
  if (!LineTakeDraw(ed, &d)) return;
  // Deleting the last character leaves from equal to len: no text to draw, only freed cells to
  // blank.
  if (d.from < ed->len) PutText(int16_t(x + d.from), y, ed->text + d.from);
  if (d.blankTo > d.blankFrom) BlankRect(int16_t(x + d.blankFrom), y, int16_t(x + d.blankTo - 1), y);
}

// UP/DOWN: h is the history position, one past the newest entry at first.
void StepHistory(InputField* field, LineEdit* ed, int16_t* h, bool up, bool shift) {
  if (field->historyCount == 0) return;
  if (shift) {
    HistorySearch(field, field->text, h, up ? -1 : 1);
  } else {
    int next = *h + (up ? -1 : 1);
    // Already at the oldest entry: text and cursor stay as they are.
    if (next < 0) {
      *h = 0;
      return;
    }
    // Past the newest entry comes an empty line: with 3 entries, DOWN from 2 sets h to 3 and
    // clears the text.
    if (next >= field->historyCount) {
      *h = field->historyCount;
      field->text[0] = '\0';
    } else {
      *h = int16_t(next);
      HistoryGet(field, field->text, next);
    }
  }
  // Also runs after a search that found nothing, so the cursor goes to the start either way.
  LineReplaced(ed);
}

}  // namespace

int16_t RunInputLine(DialogSpec* dialog, int16_t ox, int16_t oy) {
  InputField* field = dialog->items.input;
  const int16_t x = int16_t(ox + field->x), y = int16_t(oy + field->y);
  LineEdit ed;
  // May shorten a preset text that is too long, so it must come before the text is drawn.
  LineBegin(&ed, field->text, field->width, Cfg().PushOut != 0);

  SetAttrRect(int16_t(x - 1), y, int16_t(x + field->width), y, Cfg().Colors[Color_DBInpStr]);
  PutText(int16_t(x - 1), y, "[");
  PutText(int16_t(x + field->width), y, "]");
  PutText(x, y, field->text);

  // Must precede the setting of h, which starts from the fresh count.
  HistoryCount(field);
  int16_t h = field->historyCount;

  PlaceCursor(x, y);
  ShowCursor(1);
  for (;;) {
    uint16_t shift = 0;
    uint16_t code = ReadKey(&shift, kKeyTyped);
    uint8_t key = uint8_t(code >> 8), ch = uint8_t(code & 0xFF);
    if (ch == kCharBs) key = kKeyBs;

    if (key == kKeyEsc && ch == kCharEsc) {
      // Removes a waiting lead byte; other edits stay in the buffer after ESC.
      LineSettle(&ed);
      ShowCursor(0);
      return -1;
    }
    switch (key) {
      case kKeyReturn:
        // Settled first so that a lone lead byte does not enter the history.
        LineSettle(&ed);
        HistoryAdd(field, field->text);
        ShowCursor(0);
        return 0;
      case kKeyLeft:
        LineLeft(&ed, shift & platform::kShiftShift);
        break;
      case kKeyRight:
        LineRight(&ed, shift & platform::kShiftShift);
        break;
      case kKeyBs:
        LineBackspace(&ed);
        break;
      case kKeyDel:
        LineDelete(&ed);
        break;
      case kKeyUp:
      case kKeyDown:
        LineSettle(&ed);
        StepHistory(field, &ed, &h, key == kKeyUp, shift & platform::kShiftShift);
        break;
      default:
        // Double-byte characters arrive here one byte at a time, and LineInsert joins them.
        if (ch >= 0x20 && !(shift & platform::kShiftGrph)) {
          LineInsert(&ed, ch);
        } else {
          LineSettle(&ed);
        }
        break;
    }
    Redraw(&ed, x, y);
    // A byte position serves as the column because each byte takes one cell.
    PlaceCursor(int16_t(x + ed.cur), y);
  }
}

}  // namespace zol
