/*
 * Lays out the panes and recolours their rows. PaneRectOf turns a pane number, the split and the
 * pane heights into screen coordinates, and DrawCursorRow builds on it. For the file pane the row
 * goes through g_RowTable to an entry of g_FileList, so both must match the screen before a row is
 * recoloured.
 */
#include "panel/panes.h"

#include "common/configblock.h"
#include "core/banner.h"
#include "core/panelstate.h"
#include "panel/filelist.h"
#include "platform/console/console.h"
#include "platform/dos/dos_types.h"
#include "screen/textscreen.h"
#include "screen/window.h"

namespace zol {

SearchListPane g_SearchList;
int16_t g_RowTable[kMaxPaneRows];
int16_t g_SavedTreeRow;
void (*g_QuickViewHook)(int16_t entry) = nullptr;

void DrawPaneBoxes() {
  const uint16_t attr = Cfg().Colors[Color_Frame];
  const int16_t mid = TreePaneRight();
  const int16_t bottom = int16_t(g_Panel.screenRows - 2);
  DrawBox(0, 1, mid, bottom, attr, kBoxRing);
  // Both boxes include column mid, so the panes share one vertical edge.
  DrawBox(mid, 1, 79, bottom, attr, kBoxRing);
}

void DrawEmptyFrame() {
  ShowCursor(0);
  platform::ConsoleWrite("\x1b[>1h");
  ClearRect(0, 0, 79, int16_t(g_Panel.screenRows - 1));
  DrawTitleBanner();
  DrawPaneBoxes();
}

PaneRect PaneRectOf(int16_t pane) {
  const int16_t split = g_Panel.split;
  switch (pane) {
    // A larger split moves the edge left: split 0 gives columns 1-39 and 41-78, split 10 gives
    // 1-29 and 31-78.
    case kTreePane: return {1, int16_t(39 - split), 2, g_Panel.treeHeight};
    case kFilePane: return {int16_t(41 - split), 78, 2, g_Panel.fileHeight};
    default:
      return {g_SearchList.firstColumn, int16_t(g_SearchList.firstColumn + g_SearchList.width - 1),
              g_SearchList.firstRow, g_SearchList.height};
  }
}

uint16_t FileRowColour(uint8_t attribute) {
  const uint16_t* colours = Cfg().Colors;
  // The first match wins, so a hidden read-only file gets the Hidden colour.
  if (attribute & platform::kAttrSystem) return colours[Color_System];
  if (attribute & platform::kAttrHidden) return colours[Color_Hidden];
  if (attribute & platform::kAttrReadOnly) return colours[Color_ReadOnly];
  return colours[Color_Normal];
}

void DrawCursorRow(int16_t pane, int16_t row, int16_t state) {
  const PaneRect r = PaneRectOf(pane);
  if (row < 0 || row >= r.height || row >= kMaxPaneRows) return;
  const int16_t y = int16_t(r.y1 + row);
  const uint16_t* colours = Cfg().Colors;

  // Stays null for the other panes, for -1 and for an index past the list; the colour choice and
  // the star below depend on that.
  const FileEntry* entry = nullptr;
  if (pane == kFilePane && g_RowTable[row] >= 0 && g_RowTable[row] < g_FileList.count)
    entry = &EntryAt(g_RowTable[row]);
  const bool marked = entry && entry->mark;

  uint16_t attr;
  if (marked) {
    // A marked row under an inactive bar takes kAttrNormal, not a configured colour.
    attr = state == kBarNormal ? colours[Color_Mark] : state == kBarActive ? colours[Color_CsrMark] : kAttrNormal;
  } else if (state == kBarActive) {
    attr = colours[Color_Cursor];
  } else if (state == kBarInactive) {
    attr = colours[Color_CsrSet];
  } else {
    attr = pane != kFilePane ? colours[Color_Tree] : entry ? FileRowColour(entry->attribute) : colours[Color_Normal];
  }
  SetAttrRect(r.x1, y, r.x2, y, attr);
  // The star column of marked files; a row without an entry (or the "no
  // files" text) is left as it is.
  if ((Cfg().ViewMode & kViewMarkStar) && entry) PutText(int16_t(r.x1 + 12), y, marked ? "*" : " ");
}

}  // namespace zol
