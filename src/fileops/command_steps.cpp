/*
 * Helpers without state of their own, acting on the shared panel, configuration and tree. The
 * progress functions follow an order: ShowProgressHead clears the whole last row, ShowProgressPath
 * then rewrites only column 11 onwards for each directory, and EndProgress clears the row at the
 * end.
 */
#include "fileops/command_steps.h"

#include <cstring>
#include <string_view>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/panes.h"
#include "panel/view.h"
#include "platform/console/console.h"
#include "platform/sjis/sjis.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"

namespace zol {

namespace {
constexpr uint16_t kAttrProgressHead = 0x00C1;  // yellow
}

uint8_t RefreshCode(int16_t pane) { return pane == kTreePane ? kCodeReRead : kCodeReReadReturn; }

void Bell() {
  if (Cfg().BeepFlg != 0) platform::DosPutChar(0x07);
}

bool NamesInLowerCase() { return (ViewOptions() & kViewLowerCase) != 0; }

void CutToWidth(char* sjis, size_t width) {
  const std::string_view text(sjis);
  size_t i = 0;
  while (i < text.size()) {
    const size_t n = platform::SjisCharLen(text, i);
    // Stops before a character that would cross the limit: at width 74 a double-byte character
    // starting at byte 73 is dropped whole, leaving 73 bytes.
    if (i + n > width) break;
    i += n;
  }
  sjis[i] = 0;
}

void KeepTreeInStep() {
  char path[kTreeFilePathSize];
  if (TreeFilePath(path) == 1) {
    SaveTree();
  } else {
    MarkTreeNotLoaded();
  }
}

void ShowDoneMessage() { RunDialog(Dialog(kDlgDone)); }

int AskChoice(int dialogNo) {
  DialogSpec* d = Dialog(dialogNo);
  // A dialog that cannot be had also answers -1, so callers see it as a cancel.
  if (!d || RunDialog(d) != kDialogAccepted) return -1;
  return d->items.groups[0].currentOption;
}

void ShowProgressHead(const char* utf8) {
  const int16_t y = int16_t(g_Panel.screenRows - 1);
  ClearRect(0, y, 79, y);
  PutTextAttr(0, y, platform::Sj(utf8), kAttrProgressHead);
}

void ShowProgressPath(const char* sjis) {
  const int16_t y = int16_t(g_Panel.screenRows - 1);
  ClearRect(11, y, 79, y);
  PutTextAttr(11, y, sjis, kAttrNormal);
}

void EndProgress() {
  const int16_t y = int16_t(g_Panel.screenRows - 1);
  ClearRect(0, y, 79, y);
  // Clearing the row also wiped the macro indicator, so it is redrawn while recording goes on.
  if (g_KeyRecorder.recording) PutTextAttr(0, y, platform::Sj("ﾏｸﾛ"), Cfg().Colors[Color_Macro]);
}

}  // namespace zol
