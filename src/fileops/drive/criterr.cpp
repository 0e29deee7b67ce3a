#include "fileops/drive/criterr.h"

#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "platform/dos/dos_critical.h"

namespace zol {

uint8_t CritErrAnswer = kCritAnswerRetry;

namespace {

// The handler runs inside a failing MS-DOS call; a second error while its
// dialog is up (nothing in the dialog calls MS-DOS, but a terminal or key
// source could) must not open a second dialog over the first.
bool g_InHandler = false;
// "Not ready" was answered with abort during the action going on.
bool g_GaveUpNotReady = false;

int FailOrAbort(uint16_t info) {
  return (info & platform::kCritFailAllowed) ? platform::kCritFail : platform::kCritAbort;
}

// Runs the disk error dialog until R or A (or RETURN on one of them) ends it;
// ESC shows it again. False when the dialog cannot be shown.
bool AskUser(uint16_t error, uint8_t* answer) {
  DialogSpec* dlg = Dialog(kDlgDiskError);
  if (!dlg) return false;
  dlg->texts[0].string = CritErrMessage(error);
  ChoiceGroup& choice = dlg->items.groups[0];
  choice.initialOption = kCritAnswerRetry;
  for (;;) {
    int16_t result = RunDialog(dlg);
    if (result == kDialogAccepted) {
      *answer = choice.currentOption == kCritAnswerAbort ? kCritAnswerAbort : kCritAnswerRetry;
      return true;
    }
    if (result != kDialogCancelled) return false;
  }
}

}  // namespace

int CritErrHandler(uint16_t info, uint16_t error, uint32_t /*device*/) {
  g_Panel.CritErrCode = uint16_t((error & 0x0F) + 1);
  if (g_InHandler) {
    CritErrAnswer = kCritAnswerAbort;
    return FailOrAbort(info);
  }
  if (g_GaveUpNotReady && (error & 0x0F) == platform::kCritNotReady) {
    CritErrAnswer = kCritAnswerAbort;
    return FailOrAbort(info);
  }
  g_InHandler = true;
  uint8_t answer = kCritAnswerAbort;
  // Without a dialog the answer is never retry: MS-DOS would repeat the
  // failing operation for as long as it keeps failing.
  if (!AskUser(error, &answer)) answer = kCritAnswerAbort;
  g_InHandler = false;
  CritErrAnswer = answer;
  if (answer == kCritAnswerRetry) return platform::kCritRetry;
  if ((error & 0x0F) == platform::kCritNotReady) g_GaveUpNotReady = true;
  return FailOrAbort(info);
}

bool CritErrAborted() { return g_Panel.CritErrCode != 0 && CritErrAnswer == kCritAnswerAbort; }

void CritErrNewAction() { g_GaveUpNotReady = false; }

int TakeCritErr() {
  if (g_Panel.CritErrCode == 0) return -1;
  g_Panel.CritErrCode = 0;
  return CritErrAnswer;
}

}  // namespace zol
