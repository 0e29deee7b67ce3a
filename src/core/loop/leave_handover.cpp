/*
 * Stores the panel, the request and the command line in the launcher's block, then restores the
 * critical-error vector and the screen. The length check precedes both, so a refused line leaves
 * everything as it was.
 */
#include "core/loop/leave_handover.h"

#include <cstring>

#include "common/configblock.h"
#include "core/launcher_access.h"
#include "core/loop/mainloop.h"
#include "core/panelstate.h"
#include "panel/panes.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "screen/textscreen.h"

namespace zol {

void WritePanelToLauncher(LauncherBlock* lb, int16_t pane, int16_t row) {
  const bool files = pane == kFilePane;
  const int16_t shownRow = files ? row : 0;
  // The range check guards the table index; a row outside it gives entry 0, and the tree pane
  // looks up row 0.
  int16_t entry = shownRow >= 0 && shownRow < kMaxPaneRows ? g_RowTable[shownRow] : 0;
  lb->activePane = files ? 1 : 0;
  lb->fileCursorRow = files ? row : 0;
  lb->fileCursorEntry = entry < 0 ? 0 : entry;
  lb->macroCursor = g_Loop.macroCursor;
  std::memcpy(lb->filePattern, g_Panel.filePattern, kPatternSize);
  std::memcpy(lb->sortKeys, Cfg().SortKey, 4);
}

int16_t EndRunForCommand(int16_t request, int16_t pane, int16_t row, const char* line) {
  const size_t len = std::strlen(line);
  // The saved screen decides the room left: the list starts at 94 without it, so a line may have
  // 16,287 characters, and at 16,094 with it, which leaves 287.
  const uint32_t listOff = LauncherCommandListOff(Cfg().TextBackup);
  // The line, its space and NUL, and the empty line that ends the list.
  if (listOff + len + 3 > kLbMinSize) return -1;
  {
    LauncherAccess access(LauncherAccess::kAllPages);
    LauncherBlock* lb = Launcher();
    WritePanelToLauncher(lb, pane, row);
    lb->request = request;
    char* list = reinterpret_cast<char*>(lb) + listOff;
    std::memcpy(list, line, len);
    list[len] = ' ';
    list[len + 1] = 0;
    list[len + 2] = 0;
  }
  platform::DosSetVector(0x24, g_Panel.savedCritVector);
  platform::ConsoleWrite("\x1b[2J");
  platform::ConsoleWrite("\x1b[>1l");
  ShowCursor(1);
  return 0;
}

}  // namespace zol
