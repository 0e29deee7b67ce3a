/*
 * Runs the two attribute dialogs and applies their answers. Both load the switches from an
 * attribute byte, run the dialog and read the switches back as bits. SetAttributes then works
 * through the marked files, emptying the mark list as it goes, while SetAttributeMask changes the
 * configured list mask. Both clear the marks and return a refresh code when done.
 */
#include "fileops/attributes.h"

#include <cstring>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "panel/filelist.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "platform/dos/dos.h"

namespace zol {

namespace {

using namespace platform;

// The switch rows and their bits; the other bits (08h, 10h, 40h, 80h) stay.
constexpr uint8_t kSwitchBits[4] = {kAttrReadOnly, kAttrHidden, kAttrSystem, kAttrArchive};
constexpr uint8_t kKeptBits = 0xD8;
constexpr uint8_t kOn = 1;

// Rows of the attribute dialog after the four switches.
enum : int { kRowChangeStamp = 4, kRowYear, kRowMonth, kRowDay, kRowHour, kRowMinute, kRowSecond };

constexpr int kMarkedPathSize = kMarkPathTextSize + 14;

// Only initialValue is set here; the option loop derives currentValue from it, which is why
// SwitchedBits may be read only after the dialog has run.
void PresetSwitches(ValueField* fields, uint8_t attr) {
  for (int i = 0; i < 4; ++i) fields[i].initialValue = (attr & kSwitchBits[i]) ? kOn : 0;
}

uint8_t SwitchedBits(const ValueField* fields) {
  uint8_t bits = 0;
  for (int i = 0; i < 4; ++i)
    if (fields[i].currentValue == kOn) bits |= kSwitchBits[i];
  return bits;
}

// A stamp field's value index, within what the field offers (the option
// loop shows a preset past its range at its last value).
uint8_t Index(int value, int first) { return uint8_t(value < first ? 0 : value - first); }

// DOS packs the date as year, month and day in 7, 4 and 5 bits, the time as hour, minute and half
// seconds. Date 0x5A6F gives year 45, month 3 and day 15, so the indexes are 45, 2 and 14.
void PresetStamp(ValueField* f, uint16_t date, uint16_t time) {
  f[kRowChangeStamp].initialValue = 0;  // never carried over from the last time
  f[kRowYear].initialValue = Index(date >> 9, 0);
  f[kRowMonth].initialValue = Index((date >> 5) & 0x0F, 1);
  f[kRowDay].initialValue = Index(date & 0x1F, 1);
  f[kRowHour].initialValue = Index(time >> 11, 0);
  f[kRowMinute].initialValue = Index((time >> 5) & 0x3F, 0);
  f[kRowSecond].initialValue = Index((time & 0x1F) * 2, 0);
}

// Reverses PresetStamp: indexes 45, 2 and 14 give 45 * 512 + 3 * 32 + 15 = 0x5A6F. Seconds are
// stored halved, so an odd value loses one.
void ChosenStamp(const ValueField* f, uint16_t* date, uint16_t* time) {
  *date = uint16_t(f[kRowYear].currentValue * 512 + (f[kRowMonth].currentValue + 1) * 32 + f[kRowDay].currentValue + 1);
  *time = uint16_t(f[kRowHour].currentValue * 2048 + f[kRowMinute].currentValue * 32 + f[kRowSecond].currentValue / 2);
}

// Date and time first: once read-only is set the file no longer opens for writing.
bool SetStamp(const char* path, uint16_t date, uint16_t time) {
  uint16_t handle = 0;
  const int r = DosOpen(path, kOpenWrite, &handle);
  TakeCritErr();
  if (r != 0) return false;
  DosSetFileTime(handle, time, date);
  DosClose(handle);
  TakeCritErr();
  return true;
}

}  // namespace

uint8_t SetAttributes(int16_t pane, int16_t row, uint16_t /*shift*/) {
  // The row is checked before it indexes g_RowTable, and the entry found there before it indexes
  // the file list.
  if (pane == kTreePane || row < 0 || row >= kMaxPaneRows) return kCodeBell;
  const int16_t entry = g_RowTable[row];
  if (entry < 0 || entry >= g_FileList.count) return kCodeBell;
  if (g_Panel.markCount == 0) {
    if (ToggleMark(entry) != kMarkDone) return kCodeBell;
    // Remembers that the mark was set here and not by the user, so that a cancelled dialog takes
    // it off again.
    g_Panel.PendingOp |= kPendingTempMark;
  }
  const FileEntry& cursor = EntryAt(entry);
  DialogSpec* d = Dialog(kDlgAttributes);
  ValueField* f = d->items.fields;
  PresetSwitches(f, cursor.attribute);
  PresetStamp(f, cursor.date, cursor.time);
  if (RunDialog(d) != kDialogAccepted) {
    if (g_Panel.PendingOp & kPendingTempMark) {
      ToggleMark(entry);
      g_Panel.PendingOp = 0;
    }
    return kCodeWait;
  }
  // With attribute 0x21, archive switched off and hidden on, the kept part is 0 and the result
  // 0x03.
  const uint8_t attr = uint8_t((cursor.attribute & kKeptBits) | SwitchedBits(f));
  const bool stamp = f[kRowChangeStamp].currentValue == kOn;
  uint16_t date = 0, time = 0;
  ChosenStamp(f, &date, &time);
  // The first mark is handled and then dropped each time, so index 0 is the next file; a mark
  // whose path cannot be built is dropped too, or the loop would not end.
  while (g_Panel.markCount > 0) {
    char path[kMarkedPathSize];
    if (MarkedFilePath(0, path, sizeof path)) {
      if (stamp && !SetStamp(path, date, time)) {
        g_Panel.PendingOp = 0;
        return kCodeBell;
      }
      DosSetAttributes(path, attr);
      TakeCritErr();
    }
    ToggleMark(-1);
  }
  g_Panel.PendingOp = 0;
  ClearAllMarks();
  return RefreshCode(pane);
}

uint8_t SetAttributeMask(int16_t pane) {
  if (g_Panel.markCount > 0 && AskChoice(kDlgMarkedClear) != 0) return kCodeWait;
  DialogSpec* d = Dialog(kDlgListAttributes);
  ValueField* f = d->items.fields;
  const uint16_t old = Cfg().Attribute;
  PresetSwitches(f, uint8_t(old));
  if (RunDialog(d) != kDialogAccepted) return kCodeWait;
  // The inner mask comes to 0x27, the four switch bits; the rest of the word, its high byte
  // included, keeps its old value.
  Cfg().Attribute = uint16_t((old & ~uint16_t(0xFF & ~kKeptBits)) | SwitchedBits(f));
  ClearAllMarks();
  return RefreshCode(pane);
}

}  // namespace zol
