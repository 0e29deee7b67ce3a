// The first stage of Copy, Move and Rencpy: what is to be done goes into
// PendingOp, the starting directory into SavedDir.
#include <cstring>

#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/rename_pattern.h"
#include "fileops/transfer.h"
#include "panel/marks.h"
#include "panel/panes.h"

namespace zol {

namespace {

// Nothing marked: the cursor file is marked for the command (a temporary mark).
bool HaveSomethingToCopy(int16_t pane, int16_t entry) {
  if (g_Panel.markCount > 0) return true;
  if (pane == kTreePane) return false;
  if (ToggleMark(entry) != kMarkDone || g_Panel.markCount == 0) return false;
  g_Panel.PendingOp |= kPendingTempMark;
  return true;
}

uint8_t Pending(uint16_t bits) {
  std::memcpy(SavedDir, g_Panel.currentPath, kPathSize);
  SavedDir[kPathSize - 1] = 0;
  g_Panel.PendingOp |= bits;
  return kCodeDriveSelect;
}

}  // namespace

uint8_t PrepareCopy(int16_t pane, int16_t entry) {
  if (!HaveSomethingToCopy(pane, entry)) return kCodeBell;
  return Pending(kPendingCopy);
}

uint8_t PrepareMove(int16_t pane, int16_t entry) {
  if (!HaveSomethingToCopy(pane, entry)) return kCodeBell;
  return Pending(kPendingMove);
}

uint8_t PrepareRencpy(int16_t pane, int16_t entry) {
  if (!HaveSomethingToCopy(pane, entry)) return kCodeBell;
  DialogSpec* dlg = Dialog(kDlgDestName);
  char* text = dlg->items.input->text;
  text[0] = 0;
  int16_t r;
  while ((r = RunDialog(dlg)) == kDialogAccepted && text[0] == 0) {
  }
  if (r != kDialogAccepted) {
    if (g_Panel.PendingOp & kPendingTempMark) {
      ToggleMark(-1);
      if (g_Panel.markCount == 0) g_Panel.markedBytes = 0;
    }
    g_Panel.PendingOp = 0;
    return kCodeWait;
  }
  std::strncpy(RenamePattern, text, kRenamePatternBytes - 1);
  RenamePattern[kRenamePatternBytes - 1] = 0;
  return Pending(kPendingCopy | kPendingRename);
}

}  // namespace zol
