/*
 * Moves the cursor bar in the tree, file or search pane and brings along what depends on it.
 * MoveListCursor takes the bar off, scrolls the list or steps the row, and puts the bar back. In
 * the tree pane FollowTreeCursor then changes the directory and refills the file pane; in the file
 * pane the quick view hook gets the entry under the bar. The window's position is kept in treeTop,
 * g_RowTable or the search list's top, depending on the pane.
 */
#include "tree/listcursor.h"

#include <cstring>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/drive/criterr.h"
#include "panel/filelist.h"
#include "panel/filepane.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "panel/view.h"
#include "screen/textscreen.h"
#include "tree/dirtree.h"
#include "tree/nodepath.h"
#include "tree/sort.h"
#include "tree/treefile.h"
#include "tree/treeview.h"

namespace zol {

using namespace platform::keys;

namespace {

int16_t PaneHeight(const PaneRect& r) { return r.height < kMaxPaneRows ? r.height : int16_t(kMaxPaneRows); }

// One pane's items, seen the same way for the three panes.
struct ListOps {
  int16_t pane;
  PaneRect rect;
  int16_t h;

  bool ItemBelowWindow() const {
    switch (pane) {
      case kTreePane: return g_Panel.treeTop + h < g_TreeCount;
      case kFilePane: {
        // Files are linked rather than numbered in display order, so the entry on the last row
        // tells whether another follows. The height must be at least 1, which MoveListCursor
        // checks first.
        const int16_t last = g_RowTable[h - 1];
        return g_FileList.count >= h && last >= 0 && EntryAt(last).next >= 0;
      }
      default: return g_SearchList.top + h < g_SearchList.count;
    }
  }
  bool ItemAboveWindow() const {
    switch (pane) {
      // The root line is index -1, so a window starting at node 0 can still scroll back once.
      case kTreePane: return g_Panel.treeTop >= 0;
      case kFilePane: return g_RowTable[0] >= 0 && EntryAt(g_RowTable[0]).previous >= 0;
      default: return g_SearchList.top > 0;
    }
  }
  bool ItemOnRow(int16_t row) const {
    if (row >= h) return false;
    switch (pane) {
      case kTreePane: return g_Panel.treeTop + row < g_TreeCount;
      case kFilePane: return g_RowTable[row] >= 0;
      default: return g_SearchList.top + row < g_SearchList.count;
    }
  }
  int16_t Bottom() const { return int16_t(rect.y1 + h - 1); }

  // Call this only while ItemBelowWindow holds, since the entering item is used unchecked. The
  // cells and the row table shift together, which leaves a single row to draw.
  void ScrollForward() const {
    ScrollRectUp(rect.x1, rect.y1, rect.x2, Bottom());
    const int16_t last = int16_t(h - 1);
    switch (pane) {
      case kTreePane:
        ++g_Panel.treeTop;
        DrawTreeLine(last, int16_t(g_Panel.treeTop + last));
        break;
      case kFilePane: {
        const int16_t entering = EntryAt(g_RowTable[last]).next;
        std::memmove(g_RowTable, g_RowTable + 1, sizeof(int16_t) * size_t(last));
        g_RowTable[last] = entering;
        DrawFileRow(last, entering);
        break;
      }
      default:
        ++g_SearchList.top;
        if (g_SearchList.drawRow) g_SearchList.drawRow(last, int16_t(g_SearchList.top + last));
    }
  }
  void ScrollBackward() const {
    ScrollRectDown(rect.x1, rect.y1, rect.x2, Bottom());
    switch (pane) {
      case kTreePane:
        --g_Panel.treeTop;
        DrawTreeLine(0, g_Panel.treeTop);
        break;
      case kFilePane: {
        const int16_t entering = EntryAt(g_RowTable[0]).previous;
        std::memmove(g_RowTable + 1, g_RowTable, sizeof(int16_t) * size_t(h - 1));
        g_RowTable[0] = entering;
        DrawFileRow(0, entering);
        break;
      }
      default:
        --g_SearchList.top;
        if (g_SearchList.drawRow) g_SearchList.drawRow(0, g_SearchList.top);
    }
  }
};

}  // namespace

bool FollowTreeCursor(int16_t row) {
  if (ChangeToNode(int16_t(g_Panel.treeTop + row)) != 0) return false;
  TreeCursorFollowsPanel();
  char before[kPathSize];
  std::memcpy(before, g_Panel.currentPath, kPathSize);
  ReadCurrentPath(g_Panel.currentPath);
  // The bar may not have moved, for instance at the end of the list; an unchanged path saves
  // reading and sorting the same directory again.
  if (std::strcmp(before, g_Panel.currentPath) == 0) return true;
  ReadFileList(g_Panel.filePattern, Cfg().Attribute);
  g_FileList.byteTotal = SumFileSizes();
  RestoreMarks(CurrentMarkDrive(), int16_t(g_Panel.treeTop + row));
  g_FileList.listHead = 0;
  SortFiles(&g_FileList.listHead, Cfg().SortKey);
  // The new directory is shown from the top of its (sorted) list.
  g_FileList.cursorRow = 0;
  // Taken after the sort, which may have changed the head of the list.
  g_FileList.cursorEntry = g_FileList.count > 0 ? g_FileList.listHead : 0;
  // A local row, so that showing the files leaves the tree pane's cursor row alone.
  int16_t fileRow = 0;
  ShowFilePane(&fileRow, g_FileList.cursorEntry);
  return true;
}

int16_t MoveListCursor(int16_t pane, int16_t* row, uint8_t key, int16_t steps) {
  ListOps ops{pane, PaneRectOf(pane), 0};
  ops.h = PaneHeight(ops.rect);
  if (ops.h <= 0) return 0;
  // The bar comes off before any scrolling, because the scroll moves attributes with the text and
  // would carry the bar's colour to another row.
  DrawCursorRow(pane, *row, kBarNormal);

  int16_t result = 0;
  if (key == kKeyDown || key == kKeyRollUp) {
    // A single step scrolls only from the edge row, but a larger one scrolls wherever the bar
    // stands and leaves it on its row. With 20 rows, 30 nodes and treeTop 8, four steps stop after
    // two, at treeTop 10.
    if (*row == ops.h - 1 || steps > 1) {
      for (int16_t i = 0; i < steps && ops.ItemBelowWindow(); ++i, ++result) ops.ScrollForward();
    }
    // When nothing could scroll, the bar goes down one row, however many steps were asked for.
    if (result == 0 && *row < ops.h - 1 && ops.ItemOnRow(int16_t(*row + 1))) {
      ++*row;
      result = 1;
    }
  } else if (key == kKeyUp || key == kKeyRollDown) {
    if (*row == 0 || steps > 1) {
      for (int16_t i = 0; i < steps && ops.ItemAboveWindow(); ++i, ++result) ops.ScrollBackward();
    }
    if (result == 0 && *row > 0) {
      --*row;
      result = 1;
    }
  }
  DrawCursorRow(pane, *row, kBarActive);

  if (pane == kTreePane) {
    // Noted before the directory change, which may itself meet a disk error. Only an abort with no
    // error reported beforehand counts as the user's answer to this move and skips the dialog and
    // the rescan.
    const bool reportedBefore = g_Panel.CritErrCode != 0;
    if (!FollowTreeCursor(*row)) {
      // A disk that is not there (the user gave up on it just now) cannot be
      // scanned: the re-read that follows takes that answer to the drive
      // selection.
      if (reportedBefore || !CritErrAborted()) {
        RunDialog(Dialog(kDlgChdirFailed));
        RebuildTree(kTreePane, kRebuildForced);
      }
      return kCursorTreeFailed;
    }
  } else if (pane == kFilePane && g_QuickViewHook && (ViewOptions() & kViewQuick) && g_RowTable[*row] >= 0) {
    g_QuickViewHook(g_RowTable[*row]);
  }
  return result;
}

}  // namespace zol
