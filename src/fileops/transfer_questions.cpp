/*
 * Turns the option chosen in a dialog's first group into a transfer decision: handed on as a
 * number, mapped to an enum, or acted on at once by clearing the marks.
 */
#include "fileops/transfer_questions.h"

#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/marks.h"

namespace zol {

namespace {

// The answer of a choice dialog that only an answer ends.
uint8_t Answer(int no) {
  DialogSpec* dlg = Dialog(no);
  while (RunDialog(dlg) != kDialogAccepted) {
  }
  return dlg->items.groups[0].currentOption;
}

constexpr uint8_t kResetYes = 0;
constexpr uint8_t kDiskFullRetry = 0;
constexpr uint8_t kDiskFullStop = 1;

}  // namespace

int16_t AskSameName() {
  DialogSpec* dlg = Dialog(kDlgSameName);
  // TransferFirst takes a negative policy as the end of the whole transfer.
  if (RunDialog(dlg) != kDialogAccepted) return -1;
  return dlg->items.groups[0].currentOption;
}

int16_t AskOverwriteReadOnly() { return Answer(kDlgOverwriteReadOnly); }

DiskFullAnswer AskDiskFull() {
  switch (Answer(kDlgDiskFull)) {
    case kDiskFullRetry: return DiskFullAnswer::Retry;
    case kDiskFullStop: return DiskFullAnswer::Stop;
    // Every option but the first two lands here.
    default: return DiskFullAnswer::ChangeDisk;
  }
}

void AskResetMarks() {
  if (Answer(kDlgClearMarks) == kResetYes) ClearAllMarks();
}

}  // namespace zol
