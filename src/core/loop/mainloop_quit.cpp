// ESC and Q: the quit question, or with SHIFT the question whether to clear
// every mark.
#include "core/keycodes.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"
#include "core/panelstate.h"
#include "core/banner.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/marks.h"
#include "panel/panes.h"

namespace zol {

namespace {

constexpr uint8_t kClearYes = 0;

uint8_t ClearMarks() {
  if (g_Panel.markCount == 0 && g_Panel.PendingOp == 0) return kCodeWait;
  // The re-read after Y gives the file pane the cursor as last noted.
  NoteFileCursor();
  DialogSpec* dlg = Dialog(kDlgClearMarks);
  if (RunDialog(dlg) != kDialogAccepted || dlg->items.groups[0].currentOption != kClearYes) return kCodeWait;
  ClearAllMarks();
  DrawTitleBanner();
  g_Panel.PendingOp = 0;
  g_Panel.savedTreeTop = g_Panel.treeTop;
  return g_Loop.activePane == kTreePane ? kCodeReRead : kCodeReReadReturn;
}

uint8_t AskQuit() {
  DialogSpec* dlg = Dialog(kDlgQuit);
  if (RunDialog(dlg) != kDialogAccepted) return kCodeWait;
  uint8_t choice = dlg->items.groups[0].currentOption;
  if (choice == kQuitYes || choice == kQuitStay) {
    g_Loop.quit = true;
    g_Loop.quitChoice = choice;
  }
  return kCodeWait;
}

}  // namespace

uint8_t QuitOrClearMarks(uint16_t shift) { return (shift & kShiftShift) ? ClearMarks() : AskQuit(); }

}  // namespace zol
