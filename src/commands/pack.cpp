/*
 * Turns the marked files into a command line for an external archiver and passes it on. Pack and
 * Unpack share one entry check, which marks the file under the cursor when nothing is marked and
 * records that in PendingOp so the mark can be taken back. Pack finishes in one call, from name
 * dialog to hand-over, while Unpack only saves the current directory and sets a pending flag;
 * UnpackTemplate supplies its text later.
 */
#include "commands/pack.h"

#include <cstdio>
#include <cstring>

#include "commands/handover.h"
#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/filelist.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "panel/textformat.h"
#include "panel/view.h"
#include "platform/sjis/sjis.h"

namespace zol {

namespace {

// The archiver's name and switches the templates take.
constexpr int kArchiverChars = 16;

int16_t EntryOnRow(int16_t row) { return row >= 0 && row < kMaxPaneRows ? g_RowTable[row] : kNoEntry; }

// Nothing marked: the file on the row is marked for the command alone.
bool HaveSomething(int16_t pane, int16_t row) {
  if (g_Panel.markCount > 0) return true;
  if (pane == kTreePane) return false;
  const int16_t entry = EntryOnRow(row);
  if (entry < 0 || entry >= g_FileList.count) return false;
  // The flag below is set only once a mark really exists, because DropTemporaryMark toggles again
  // on the strength of it.
  if (ToggleMark(entry) != kMarkDone || g_Panel.markCount == 0) return false;
  g_Panel.PendingOp |= kPendingTempMark;
  return true;
}

void DropTemporaryMark(int16_t row) {
  // Without this test the toggle would change a mark the user set.
  if (!(g_Panel.PendingOp & kPendingTempMark)) return;
  ToggleMark(EntryOnRow(row));
  if (g_Panel.markCount == 0) g_Panel.markedBytes = 0;
  g_Panel.PendingOp = uint16_t(g_Panel.PendingOp & ~kPendingTempMark);
}

// A setting slot as text cut to what the templates take.
void ArchiverOf(const char* setting, char out[kArchiverChars + 1]) {
  // The slot holds 32 bytes, so there may be no NUL within the first 16.
  const size_t n = strnlen(setting, kArchiverChars);
  std::memcpy(out, setting, n);
  out[n] = 0;
}

// The offered archive name: the entry's name up to its first ".".
void BaseName(int16_t entry, char* out, size_t size) {
  const char* name = EntryAt(entry).name;
  size_t n = 0;
  while (name[n] && name[n] != '.') {
    const size_t len = platform::SjisCharLen(name, n);
    // Stops before a character that would not fit with the NUL: size 9, n 7 and a two-byte
    // character need 10.
    if (n + len + 1 > size) break;
    n += len;
  }
  std::memcpy(out, name, n);
  out[n] = 0;
  if (ViewOptions() & kViewLowerCase) LowerAsciiSjis(out);
}

}  // namespace

uint8_t Pack(int16_t pane, int16_t row, bool* handedOver) {
  *handedOver = false;
  if (!HaveSomething(pane, row)) return kCodeBell;
  DialogSpec* dlg = Dialog(kDlgPackName);
  char* name = dlg->items.input->text;
  const size_t size = size_t(dlg->items.input->width) + 1;
  name[0] = 0;
  const int16_t entry = EntryOnRow(row);
  if (pane == kFilePane && entry >= 0 && entry < g_FileList.count) BaseName(entry, name, size);
  if (RunDialog(dlg) == kDialogAccepted && name[0] != 0) {
    char archiver[kArchiverChars + 1];
    ArchiverOf(Cfg().Pack, archiver);
    char text[kArchiverChars + kCommandLineChars + 8];
    // "lha u" with the name WORK becomes "lha u WORK @$@".
    std::snprintf(text, sizeof text, "%.16s %s @$@", archiver, name);
    if (HandOver(kHandOverPack, pane, row, text) == kHandedOver) {
      *handedOver = true;
      // Returning here skips DropTemporaryMark, so a temporary mark survives a successful
      // hand-over.
      return kCodeWait;
    }
  }
  DropTemporaryMark(row);
  return kCodeWait;
}

uint8_t Unpack(int16_t pane, int16_t row) {
  if (!HaveSomething(pane, row)) return kCodeBell;
  std::memcpy(SavedDir, g_Panel.currentPath, kPathSize);
  SavedDir[kPathSize - 1] = 0;
  g_Panel.PendingOp |= kPendingUnpack;
  return kCodeDriveSelect;
}

void UnpackTemplate(char* out, int size) {
  char archiver[kArchiverChars + 1];
  ArchiverOf(Cfg().Unpack, archiver);
  std::snprintf(out, size_t(size), "%.16s $*", archiver);
}

}  // namespace zol
