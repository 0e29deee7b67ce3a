// The second stage of Copy, Move and Rencpy: every marked file, first mark
// first, into the current directory.
#include <cstdio>
#include <cstring>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/copy_engine.h"
#include "fileops/drive/criterr.h"
#include "fileops/rename_pattern.h"
#include "fileops/transfer.h"
#include "fileops/transfer_questions.h"
#include "fileops/transfer_row.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "panel/view.h"
#include "platform/dos/dos.h"
#include "tree/dirtree.h"

namespace zol {

namespace {

constexpr uint8_t kAllEntries = 0x3F;
constexpr int16_t kWriteProtectOverwrite = 0;
constexpr int kFullPathBytes = 80;

struct TransferState {
  int16_t policy = SameNameUnasked;
  int16_t writeProtect = -1;
};

bool Exists(const char* path, platform::DosDta* dta) {
  return platform::DosFindFirst(path, kAllEntries, dta) == platform::kDosOk;
}

// The current directory and the mark's name, or the name Rencpy makes of it.
void DestinationFor(const char* name, char* out) {
  const size_t len = strnlen(g_Panel.currentPath, kPathSize - 1);
  char made[kRenamePatternBytes];
  if (g_Panel.PendingOp & kPendingRename) {
    MakeRenamedName(RenamePattern, name, made);
    name = made;
  }
  std::snprintf(out, kFullPathBytes, "%.*s%s%s", int(len), g_Panel.currentPath, len > 3 ? "\\" : "", name);
}

// A moved file's source goes; a failed attempt clears its attributes and
// tries once more. A disk error answered retry does not count as an attempt.
void DeleteSource(const char* source) {
  for (int attempts = 0; attempts < 2;) {
    const int r = platform::DosDelete(source);
    const int crit = TakeCritErr();
    if (crit == kCritAnswerAbort) return;
    if (r == platform::kDosOk) return;
    if (crit >= 0) continue;
    platform::DosSetAttributes(source, 0);
    ++attempts;
  }
}

// The first mark is done with: off the list, its size off the total.
void DropFirstMark(uint32_t size) {
  ToggleMark(-1);
  g_Panel.markedBytes = (g_Panel.markCount == 0 || size > g_Panel.markedBytes) ? 0 : g_Panel.markedBytes - size;
  ShowStatus(kFilePane, kStatusMarked);
}

uint8_t Finish(int16_t commandPane) {
  if (!(g_Panel.PendingOp & kPendingTempMark)) RunDialog(Dialog(kDlgDone));
  g_Panel.PendingOp = 0;
  MarkTreeNotLoaded();
  if (!Cfg().PathRestore) return kCodeReRead;
  platform::DosSetCurrentDrive((SavedDir[0] & 0xDF) - 'A');
  platform::DosChangeDir(SavedDir);
  return commandPane == kFilePane ? kCodeReReadReturn : kCodeReRead;
}

enum class Step { Next, Again, End, NewDestination };

// One mark: its file copied (or passed over); what comes next.
Step TransferFirst(TransferState* st) {
  char source[kFullPathBytes], destination[kFullPathBytes];
  if (!MarkedFilePath(0, source, sizeof source)) {
    DropFirstMark(0);
    return Step::Next;
  }
  platform::DosDta src{};
  const uint32_t size = Exists(source, &src) ? src.size : 0;
  DestinationFor(MarkRecords()[0].name, destination);
  // A file onto itself, under its own or another name of the same host
  // file, is passed over untouched.
  if (std::strcmp(source, destination) == 0 || platform::DosIsSameFile(source, destination)) {
    DropFirstMark(size);
    return Step::Next;
  }
  platform::DosDta dst{};
  const bool exists = Exists(destination, &dst);
  if (st->policy == SameNameUnasked && exists) {
    st->policy = AskSameName();
    if (st->policy < 0) {
      AskResetMarks();
      return Step::End;
    }
  }
  uint8_t attr = 0;
  if (exists && platform::DosGetAttributes(destination, &attr) == platform::kDosOk && (attr & platform::kAttrReadOnly)) {
    if (st->writeProtect < 0) st->writeProtect = AskOverwriteReadOnly();
    if (st->writeProtect == kWriteProtectOverwrite) platform::DosSetAttributes(destination, 0);
  }
  ShowTransferSource(source);
  RowProgress progress(source);
  switch (CopyOneFile(destination, source, st->policy, &progress)) {
    case CopyAborted:
      AskResetMarks();
      return Step::End;
    case CopyDiskFull:
      switch (AskDiskFull()) {
        case DiskFullAnswer::Retry: return Step::Again;
        case DiskFullAnswer::Stop: AskResetMarks(); return Step::End;
        case DiskFullAnswer::ChangeDisk: return Step::NewDestination;
      }
      return Step::End;
    case CopyDone:
      if (g_Panel.PendingOp & kPendingMove) DeleteSource(source);
      break;
    default:
      break;  // passed over; its source stays
  }
  DropFirstMark(size);
  return Step::Next;
}

}  // namespace

uint8_t TransferMarked(int16_t commandPane) {
  ShowTransferLabel((g_Panel.PendingOp & kPendingCopy) == 0);
  TransferState st;
  while (g_Panel.markCount > 0) {
    const Step step = TransferFirst(&st);
    if (step == Step::End) break;
    if (step == Step::NewDestination) return kCodeDriveSelect;
  }
  return Finish(commandPane);
}

}  // namespace zol
