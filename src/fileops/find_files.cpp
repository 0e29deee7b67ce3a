// F: the pattern asked for, the hits of the tree search listed in a window
// over the panel, the cursor moved there as in the tree view, and a jump to
// the directory or file chosen.
#include "fileops/find_files.h"

#include <cstdio>
#include <cstring>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "panel/panes.h"
#include "platform/dos/dos.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/sjis/sjis.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"
#include "screen/window.h"
#include "tree/listcursor.h"
#include "tree/nodepath.h"

namespace zol {

using namespace platform::keys;

namespace {

constexpr uint32_t kLauncherPageBytes = 16384;
constexpr uint16_t kMappedPages = 4;
constexpr int16_t kWindowLeft = 7, kWindowRight = 72;
constexpr int kRowBytes = 64;

SearchHit* Hits() {
  return reinterpret_cast<SearchHit*>(reinterpret_cast<char*>(Launcher()) + LauncherCommandListOff(Cfg().TextBackup));
}

// The records the block holds from the first hit on: the block's bytes (one
// page without EMS, at most the mapped pages with it) less the records
// before the first hit.
int Capacity() {
  uint16_t pages = 1;
  if (g_Panel.ems.inUse) pages = g_Panel.ems.launcherPages < kMappedPages ? g_Panel.ems.launcherPages : kMappedPages;
  const int records = int(kLauncherPageBytes / sizeof(SearchHit)) * pages;
  const int before = int((LauncherCommandListOff(Cfg().TextBackup) + sizeof(SearchHit) - 1) / sizeof(SearchHit));
  return records - before;
}

// "a:\dos\autoexec.bat": drive, the node's path, the name; cut to the row
// on a character boundary; ASCII letters in lower case.
void RowText(const SearchHit& hit, char drive, char out[kRowBytes + 1]) {
  char path[kNodePathSize + 2 + 14] = {drive, ':'};
  const int len = NodePath(hit.node, path + 2) + 2;
  std::snprintf(path + len, sizeof path - size_t(len), "%s%.12s", len == 3 ? "" : "\\", hit.name);
  size_t n = 0;
  for (; path[n];) {
    const size_t step = platform::SjisCharLen(path, n);
    if (n + step > size_t(kRowBytes)) break;
    n += step;
  }
  for (size_t i = 0; i < n;) {
    const size_t step = platform::SjisCharLen(path, i);
    out[i] = step == 1 && path[i] >= 'A' && path[i] <= 'Z' ? char(path[i] + 32) : path[i];
    if (step == 2) out[i + 1] = path[i + 1];
    i += step;
  }
  out[n] = 0;
}

char g_Drive = 'A';

void DrawHitRow(int16_t row, int16_t item) {
  const PaneRect r = PaneRectOf(kSearchPane);
  BlankRect(r.x1, int16_t(r.y1 + row), r.x2, int16_t(r.y1 + row));
  char text[kRowBytes + 1];
  RowText(Hits()[item], g_Drive, text);
  PutTextAttr(r.x1, int16_t(r.y1 + row), text, Cfg().Colors[Color_Normal]);
}

// Rows of the list: the setting, within what the screen shows inside the frame.
int16_t ListRows() {
  int16_t columns = 0, rows = 0;
  MeasureScreen(&columns, &rows);
  int16_t h = Cfg().FWLine;
  if (h > rows - 2) h = int16_t(rows - 2);
  if (h > kMaxPaneRows) h = kMaxPaneRows;
  return h < 1 ? 1 : h;
}

void DropWaitingKeys() {
  uint16_t shift = 0;
  while (platform::KbdBufferCount() > 0) ReadKey(&shift, kKeyPoll);
}

// The chosen hit: the panel goes to its directory, or into it when it is
// one. The loop code; *path is where to change to.
uint8_t Jump(const SearchHit& hit, char* path, int16_t* pane, char* foundName) {
  NodePath(hit.node, path + 2);
  uint8_t code = kCodeReReadReturn;
  platform::DosDta dta{};
  if (ChangeToNode(hit.node) == 0 && platform::DosFindFirst(hit.name, uint8_t(Cfg().Attribute), &dta) == 0 &&
      (dta.attr & platform::kAttrDirectory)) {
    if (std::strlen(path) > 3) std::strncat(path, "\\", size_t(kPathSize) - std::strlen(path) - 1);
    std::strncat(path, dta.name, size_t(kPathSize) - std::strlen(path) - 1);
    foundName[0] = 0;
    code = kCodeReRead;
  } else {
    std::memcpy(foundName, dta.name[0] ? dta.name : hit.name, 13);
    foundName[12] = 0;
  }
  TakeCritErr();
  *pane = kTreePane;
  return code;
}

}  // namespace

uint8_t FindFiles(int16_t* pane, char* foundName) {
  foundName[0] = 0;
  DialogSpec* d = Dialog(kDlgSearchFile);
  InputField* input = d->items.input;
  std::memset(input->text, 0, size_t(input->width) + 1);
  if (RunDialog(d) != kDialogAccepted) return kCodeWait;
  char pattern[kPatternSize] = {};
  std::strncpy(pattern, input->text, kPatternSize - 1);
  char saved[kPathSize] = {};
  std::memcpy(saved, g_Panel.currentPath, kPathSize);
  g_Drive = saved[0];
  LauncherAccess access(LauncherAccess::kAllPages);
  const int count = SearchTree(Hits(), Capacity(), pattern);
  uint8_t code = kCodeWait;
  if (count == 0) {
    AskChoice(kDlgNotFound);
    platform::DosChangeDir(saved);
    TakeCritErr();
    return kCodeWait;
  }
  int16_t columns = 0, rows = 0;
  MeasureScreen(&columns, &rows);
  const int16_t h = ListRows();
  const int16_t y = int16_t((rows - h - 2) / 2);
  Window* w = OpenWindow(kWindowLeft, y, kWindowRight, int16_t(y + h + 1), Cfg().Colors[Color_FWFrm], kBoxRing);
  if (!w) {
    platform::DosChangeDir(saved);
    TakeCritErr();
    return kCodeWait;
  }
  const char* title = platform::Sj("《 ファイル検索 》");
  PutText(int16_t(w->left + (w->width - 18) / 2), int16_t(w->top - 1), title);
  char exist[24];
  std::snprintf(exist, sizeof exist, "Exist%4d Files", count);
  PutText(int16_t(w->left + 1), int16_t(w->top + w->height), exist);
  PutText(int16_t(w->left + w->width * 5 / 7), int16_t(w->top + w->height), platform::Sj("RET:カーソル移動"));
  g_SearchList = SearchListPane{w->left, w->top, w->width, h, 0, int16_t(count), DrawHitRow};
  for (int16_t r = 0; r < h && r < count; ++r) DrawHitRow(r, r);
  int16_t row = 0;
  DrawCursorRow(kSearchPane, row, kBarActive);
  for (;;) {
    uint16_t shift = 0;
    const uint8_t key = uint8_t(ReadKey(&shift, kKeyWait) >> 8);
    if (key == kKeyUp || key == kKeyDown || key == kKeyRollUp || key == kKeyRollDown) {
      int16_t steps = (key == kKeyRollUp || key == kKeyRollDown) ? 4 : 1;
      if (shift & kShiftShift) steps = int16_t(steps * 2);
      MoveListCursor(kSearchPane, &row, key, steps);
    } else if (key == kKeyReturn) {
      std::memset(saved + 2, 0, kPathSize - 2);
      code = Jump(Hits()[g_SearchList.top + row], saved, pane, foundName);
      break;
    } else if (key == kKeyEsc) {
      break;
    }
  }
  platform::DosChangeDir(saved);
  TakeCritErr();
  CloseWindow(w);
  DropWaitingKeys();
  return code;
}

}  // namespace zol
