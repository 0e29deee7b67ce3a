#include "fileops/delete.h"

#include <cstdio>
#include <cstring>

#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "panel/filelist.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "panel/textformat.h"
#include "panel/view.h"
#include "platform/dos/dos.h"

namespace zol {

namespace {

using namespace platform;

constexpr uint8_t kLookUpAll = 0x3F;
constexpr int kMarkedPathSize = kMarkPathTextSize + 14;
constexpr size_t kPathFieldWidth = 74;  // between the brackets of the delete dialogs

// The choices of both delete questions.
constexpr int kAnswerYes = 0;
constexpr int kAnswerPass = 1;
constexpr int kAnswerAll = 2;

struct DeleteRun {
  bool all = false;           // no more questions for ordinary files
  bool allProtected = false;  // none for read-only ones either
};

// The first mark's file, as the questions show it.
struct MarkedFile {
  char path[kMarkedPathSize] = {};
  char shown[kMarkedPathSize] = {};
  DosDta dta{};
  bool found = false;
};

bool InCurrentDirectory(const char* path) {
  const char* cut = std::strrchr(path, '\\');
  if (!cut) return false;
  size_t dirLen = size_t(cut - path);
  if (dirLen == 2) dirLen = 3;  // "C:\NAME": the root keeps its backslash
  return std::strlen(g_Panel.currentPath) == dirLen && std::strncmp(path, g_Panel.currentPath, dirLen) == 0;
}

void ShowInQuickViewer(const MarkedFile& f) {
  if (!(ViewOptions() & kViewQuick) || !g_QuickViewHook || !InCurrentDirectory(f.path)) return;
  const int16_t entry = MarkRecords()[0].entry;
  if (entry >= 0 && entry < g_FileList.count && std::strcmp(EntryAt(entry).name, MarkRecords()[0].name) == 0)
    g_QuickViewHook(entry);
}

// The delete question (dialog 7) or the write-protect one (32): the answer, -1 for ESC.
int Ask(int dialogNo, const MarkedFile& f, char* info) {
  DialogSpec* d = Dialog(dialogNo);
  static char pathField[kMarkedPathSize];
  std::memcpy(pathField, f.shown, sizeof pathField);
  CutToWidth(pathField, kPathFieldWidth);
  d->texts[4].string = pathField;
  if (info) d->texts[5].string = info;
  return AskChoice(dialogNo);
}

// Up to two attempts; a read-only file is asked about (or, after A, simply
// made writable) before the second. A disk error answered with abort gives
// the file up; one answered with retry does not count as an attempt.
void DeleteFile(const MarkedFile& f, DeleteRun* run) {
  int attempts = 0;
  while (attempts < 2) {
    const int r = DosDelete(f.path);
    const int crit = TakeCritErr();
    if (crit == kCritAnswerAbort) return;
    if (r == 0) return;
    if (crit >= 0) continue;
    ++attempts;
    uint8_t attr = 0;
    if (DosGetAttributes(f.path, &attr) != 0) return;  // gone meanwhile
    TakeCritErr();
    if (!(attr & kAttrReadOnly)) continue;
    if (!run->allProtected) {
      int answer;
      while ((answer = Ask(kDlgDeleteReadOnly, f, nullptr)) < 0) {
      }
      if (answer == kAnswerPass) return;
      if (answer == kAnswerAll) run->allProtected = true;
    }
    DosSetAttributes(f.path, 0);
    TakeCritErr();
  }
}

MarkedFile FirstMarkedFile() {
  MarkedFile f;
  if (!MarkedFilePath(0, f.path, sizeof f.path)) return f;
  f.found = DosFindFirst(f.path, kLookUpAll, &f.dta) == 0 && !(f.dta.attr & (kAttrDirectory | kAttrVolume));
  TakeCritErr();
  std::memcpy(f.shown, f.path, sizeof f.shown);
  if (NamesInLowerCase()) LowerAsciiSjis(f.shown);
  return f;
}

void DropFirstMark(uint32_t size) {
  ToggleMark(-1);
  g_Panel.markedBytes -= size < g_Panel.markedBytes ? size : g_Panel.markedBytes;
  ShowStatus(kFilePane, kStatusMarked);
}

}  // namespace

void DeleteInfoLine(uint32_t size, uint16_t date, uint16_t time, uint8_t attr, bool lower, char out[kDeleteInfoSize]) {
  char bytes[kThousandsSize];
  FormatThousands(size, bytes);
  int16_t t[6];
  UnpackDosTime(t, date, time);
  const char letters[5] = {attr & kAttrReadOnly ? 'R' : '_', attr & kAttrHidden ? 'H' : '_',
                           attr & kAttrSystem ? 'S' : '_', attr & kAttrArchive ? 'A' : '_', 0};
  std::snprintf(out, kDeleteInfoSize, "%11s Bytes  %02u-%02u-%02u %2u:%02u:%02u  %s", bytes, unsigned(t[0] % 100), uint8_t(t[1]),
                uint8_t(t[2]), uint8_t(t[3]), uint8_t(t[4]), uint8_t(t[5]), letters);
  if (lower) LowerAsciiSjis(out);
}

uint8_t DeleteMarked(int16_t pane, int16_t entry) {
  if (g_Panel.markCount == 0) {
    if (pane == kTreePane || entry < 0 || entry >= g_FileList.count) return kCodeBell;
    if (ToggleMark(entry) != kMarkDone) return kCodeBell;
    g_Panel.PendingOp |= kPendingTempMark;
  }
  DeleteRun run;
  static char info[kDeleteInfoSize];
  while (g_Panel.markCount > 0) {
    const MarkedFile f = FirstMarkedFile();
    if (!f.found) {  // gone since it was marked: nothing to ask about
      DropFirstMark(0);
      continue;
    }
    bool remove = run.all;
    if (!remove) {
      ShowInQuickViewer(f);
      DeleteInfoLine(f.dta.size, f.dta.date, f.dta.time, f.dta.attr, NamesInLowerCase(), info);
      const int answer = Ask(kDlgDelete, f, info);
      if (answer < 0) {
        if (g_Panel.PendingOp & kPendingTempMark) {
          ToggleMark(entry);
          g_Panel.PendingOp = 0;
          return kCodeWait;
        }
        ClearAllMarks();
        g_Panel.PendingOp = 0;
        return RefreshCode(pane);
      }
      if (answer == kAnswerAll) run.all = true;
      remove = answer == kAnswerYes || answer == kAnswerAll;
    }
    if (remove) DeleteFile(f, &run);
    DropFirstMark(f.dta.size);
  }
  if (!(g_Panel.PendingOp & kPendingTempMark)) ShowDoneMessage();
  ClearAllMarks();
  g_Panel.PendingOp = 0;
  return RefreshCode(pane);
}

}  // namespace zol
