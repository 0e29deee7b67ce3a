// Where the cursor stands, as the commands of the key tables need it.
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"
#include "core/panelstate.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "tree/browse.h"

namespace zol {

int16_t CursorEntry() {
  if (g_Loop.activePane == kTreePane) return g_FileList.cursorEntry;
  int16_t row = g_Loop.cursorRow;
  if (row < 0 || row >= kMaxPaneRows) return kNoEntry;
  return g_RowTable[row];
}

int16_t NodeUnderCursor() { return int16_t(g_Panel.treeTop + g_Loop.cursorRow); }

void NoteFileCursor() { zol::NoteFileCursor(g_Loop.activePane, g_Loop.cursorRow); }

void SaveForReturn() {
  g_Loop.commandPane = g_Loop.activePane;
  g_Loop.savedFileRow = g_FileList.cursorRow;
  g_Loop.savedFileEntry = g_FileList.cursorEntry;
}

}  // namespace zol
