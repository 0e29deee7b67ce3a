/*
 * Runs a dialog from start to finish: checks the record, opens a centred window, draws the texts,
 * lets the key loop for the dialog's kind read keys until it returns, then closes the window and
 * drops leftover keys. Texts and loops both count cells from the window's outer top-left corner.
 * The answers stay in the record; only a result code is returned.
 */
#include "dialogs/dialog_engine.h"

#include "common/configblock.h"
#include "dialogs/dialog_loops.h"
#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "screen/textscreen.h"
#include "screen/window.h"

namespace zol {

namespace {

const int16_t* g_LayoutRows = nullptr;

int16_t LayoutRows() { return g_LayoutRows ? *g_LayoutRows : g_Screen.rows; }

// Keys typed ahead while the dialog was open go. They are taken straight
// from the key buffer: a running playback keeps its next keys, and a
// recording does not keep keys that were thrown away.
void EmptyKeyboard() {
  while (platform::KbdPeek() != 0) platform::KbdRead();
}

}  // namespace

void BindDialogLayout(const int16_t* layoutRows) { g_LayoutRows = layoutRows; }

DialogPlace PlaceDialog(const DialogSpec& dialog, int16_t rows) {
  DialogPlace p;
  // Right and bottom are inclusive: width 60 gives left 10 and right 69.
  p.left = int16_t((80 - dialog.width) / 2);
  p.top = int16_t((rows - dialog.height) / 2);
  p.right = int16_t(p.left + dialog.width - 1);
  p.bottom = int16_t(p.top + dialog.height - 1);
  return p;
}

int16_t RunDialog(DialogSpec* dialog) {
  const uint8_t kind = dialog->kind & kDialogKindMask;
  if (kind < kDialogChoice || kind > kDialogInput) return kDialogNoWindow;
  // Checked before a window opens, because the input loop uses both pointers without testing them.
  if (kind == kDialogInput && (!dialog->items.input || !dialog->items.input->text)) return kDialogNoWindow;

  DialogPlace p = PlaceDialog(*dialog, LayoutRows());
  Window* win = OpenWindow(p.left, p.top, p.right, p.bottom, Cfg().Colors[Color_DBFrame], kBoxFrameStyle);
  if (!win) return kDialogNoWindow;

  for (int i = 0; i < dialog->textCount; ++i) {
    const DialogText& t = dialog->texts[i];
    if (t.string) PutText(int16_t(p.left + t.x), int16_t(p.top + t.y), t.string);
  }
  if ((dialog->kind & kDialogBell) && Cfg().BeepFlg != 0) platform::DosPutChar(0x07);

  int16_t result;
  switch (kind) {
    case kDialogChoice:
      result = RunChoiceLoop(dialog, p.left, p.top);
      break;
    case kDialogOption:
      result = RunOptionLoop(dialog, p.left, p.top);
      break;
    // Only kDialogInput gets here, as the range check above refused other kinds.
    default:
      result = RunInputLine(dialog, p.left, p.top);
      break;
  }

  CloseWindow(win);
  EmptyKeyboard();
  return result;
}

}  // namespace zol
