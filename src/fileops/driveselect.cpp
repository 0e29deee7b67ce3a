#include "fileops/driveselect.h"

#include "common/configblock.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "fileops/drive/driveinfo.h"
#include "fileops/driveselect_header.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace zol {

namespace {

constexpr int kDrives = 26;

// The question asked: a pending copy, move or unpack asks for its
// destination drive instead, under a header over the top row that stays
// until the title banner is drawn again.
DialogSpec* DriveDialog() {
  DriveSelectHeader(g_Panel.PendingOp);
  return Dialog(DriveDialogFor(g_Panel.PendingOp));
}

int16_t CurrentDriveIndex() {
  const int16_t d = int16_t((g_Panel.currentPath[0] & 0xDF) - 'A');
  return d >= 0 && d < kDrives ? d : 0;
}

}  // namespace

int16_t DriveSelect() {
  DialogSpec* dlg = DriveDialog();
  if (!dlg) return -1;
  ValueField& field = dlg->items.fields[0];
  const int16_t current = CurrentDriveIndex();
  field.initialValue = uint8_t(current);
  for (;;) {
    if (RunDialog(dlg) != kDialogAccepted) return -1;
    const int16_t chosen = field.currentValue < kDrives ? int16_t(field.currentValue) : current;
    // The same fixed drive again has nothing new to show; a removable one
    // may hold another disk now, so it is read again.
    if (chosen == current && g_Panel.PendingOp == 0 && IsRemovable(int16_t(chosen + 1)) != 0) return -1;
    if (platform::DosSetCurrentDrive(chosen) != 0) {
      Bell();  // no such drive: choose again
      field.initialValue = uint8_t(chosen);
      continue;
    }
    g_Panel.currentPath[0] = char('A' + chosen);
    // A drive given up on before may be back (a disk put in): ask again.
    CritErrNewAction();
    return 0;
  }
}

}  // namespace zol
