#include "fileops/drive_select.h"

#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/drive/driveinfo.h"
#include "fileops/drive_select_header.h"
#include "platform/dos/dos.h"

namespace zol {

int16_t DriveSelect() {
  const int current = (g_Panel.currentPath[0] & 0xDF) - 'A';
  ValueField* field = DriveField();
  field->initialValue = uint8_t(current);
  DriveSelectHeader(g_Panel.PendingOp);
  DialogSpec* dlg = Dialog(DriveDialogFor(g_Panel.PendingOp));
  for (;;) {
    if (RunDialog(dlg) != kDialogAccepted) return -1;
    const int chosen = field->currentValue;
    // The current fixed drive needs no new reading; a removable one does.
    if (chosen == current && g_Panel.PendingOp == 0 && IsRemovable(int16_t(chosen + 1)) != 0) return -1;
    // A letter with no drive behind it is asked again.
    if (platform::DosSetCurrentDrive(chosen) != platform::kDosOk) {
      field->initialValue = uint8_t(chosen);
      continue;
    }
    g_Panel.currentPath[0] = char('A' + chosen);
    return 0;
  }
}

}  // namespace zol
