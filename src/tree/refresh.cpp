// Re-reading and redrawing both panes, and moving the focus between them.
#include <cstring>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "fileops/drive/criterr.h"
#include "panel/filelist.h"
#include "panel/filepane.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "panel/pathline.h"
#include "panel/textformat.h"
#include "panel/view.h"
#include "screen/textscreen.h"
#include "tree/browse.h"
#include "tree/dirtree.h"
#include "tree/sort.h"
#include "tree/treefile.h"
#include "tree/treeview.h"

namespace zol {

using namespace platform::keys;

void ShowCursorFileName(int16_t cursorRow) {
  if (cursorRow < 0 || cursorRow >= kMaxPaneRows || g_RowTable[cursorRow] < 0) return;
  char name[16];
  std::memcpy(name, EntryAt(g_RowTable[cursorRow]).name, 13);
  name[13] = 0;
  if (ViewOptions() & kViewLowerCase) LowerAsciiSjis(name);
  char text[kPathLineSize];
  ComposePathLine(name, text);
  ShowPathLine(text);
}

void NoteFileCursor(int16_t activePane, int16_t cursorRow) {
  if (activePane != kFilePane || cursorRow < 0 || cursorRow >= kMaxPaneRows) return;
  g_FileList.cursorRow = cursorRow;
  if (g_RowTable[cursorRow] >= 0) g_FileList.cursorEntry = g_RowTable[cursorRow];
}

uint8_t RedrawPanels(uint8_t code, int16_t activePane, int16_t* cursorRow, char* searchName) {
  if (searchName && searchName[0]) {
    g_FileList.cursorEntry = FindEntryByName(searchName);
    searchName[0] = 0;
  }
  int16_t row = g_FileList.cursorRow;
  ShowFilePane(&row, g_FileList.cursorEntry);
  g_FileList.cursorRow = row;
  if (g_FileList.count > 0 && row >= 0 && row < kMaxPaneRows) g_FileList.cursorEntry = g_RowTable[row];
  if (activePane == kFilePane) {
    *cursorRow = g_FileList.cursorRow;
    ShowCursorFileName(*cursorRow);
  }
  DrawCursorRow(activePane, *cursorRow, kBarActive);
  return code == kCodeReReadReturn ? kKeyRight : kCodeWait;
}

uint8_t ReReadPanels(uint8_t code, int16_t* activePane, int16_t* cursorRow, char* searchName) {
  if (code == kCodeReReadReturn) *activePane = kTreePane;
  ReadCurrentPath(g_Panel.currentPath);
  if (const int answer = TakeCritErr(); answer >= 0) return answer == kCritAnswerAbort ? kCodeDriveSelect : code;

  // Reading the directory is where a missing or unreadable disk shows: the
  // answer is acted on now, before the tree of that disk is loaded or
  // scanned (each of those calls would ask again).
  ReadFileList(g_Panel.filePattern, Cfg().Attribute);
  if (const int answer = TakeCritErr(); answer >= 0) return answer == kCritAnswerAbort ? kCodeDriveSelect : code;
  if (!TreeLoaded()) {
    char listed[kPathSize];
    std::memcpy(listed, g_Panel.currentPath, kPathSize);
    LoadTree();
    // A scan that records the deepest level sends the panel to the root:
    // the list must be the one of the directory the path line names.
    if (std::strcmp(listed, g_Panel.currentPath) != 0) {
      ReadFileList(g_Panel.filePattern, Cfg().Attribute);
      if (const int answer = TakeCritErr(); answer >= 0) return answer == kCritAnswerAbort ? kCodeDriveSelect : code;
    }
  }
  g_FileList.byteTotal = SumFileSizes();

  int16_t treeRow = ShowTree();
  if (treeRow < 0) {
    if (!TreeScannedFor(g_Panel.currentPath)) {
      const uint8_t next = uint8_t(RebuildTree(kTreePane, kRebuildForced));
      g_FileList.cursorRow = g_FileList.cursorEntry = 0;
      MarkTreeNotLoaded();
      *cursorRow = 0;
      *activePane = kTreePane;
      return next;
    }
    // Scanned from here already and still missing (deeper than the scan
    // goes, below a link, or unreadable): another scan would find the same,
    // so the nearest ancestor stands for it, marked as not being it.
    treeRow = ShowTreeNearest();
  }
  if (*activePane == kFilePane) {
    g_SavedTreeRow = treeRow;
  } else {
    *cursorRow = treeRow;
  }
  RestoreMarks(CurrentMarkDrive(), int16_t(g_Panel.treeTop + treeRow));
  g_FileList.listHead = 0;
  SortFiles(&g_FileList.listHead, Cfg().SortKey);
  if (code == kCodeReRead) g_FileList.cursorEntry = g_FileList.listHead;
  return RedrawPanels(code, *activePane, cursorRow, searchName);
}

uint8_t FocusToFilePane(int16_t* activePane, int16_t* cursorRow) {
  if (*activePane != kTreePane || g_FileList.count <= 0 || g_Panel.PendingOp != 0) return kCodeWait;
  const PaneRect tree = PaneRectOf(kTreePane);
  SetAttrRect(tree.x1, tree.y1, tree.x2, int16_t(tree.y1 + tree.height - 1), Cfg().Colors[Color_TreeRev]);
  DrawCursorRow(kTreePane, *cursorRow, kBarInactive);
  g_SavedTreeRow = *cursorRow;
  *cursorRow = g_FileList.cursorRow;
  DrawCursorRow(kFilePane, *cursorRow, kBarActive);
  *activePane = kFilePane;
  ShowCursorFileName(*cursorRow);
  if (g_QuickViewHook && (ViewOptions() & kViewQuick) && g_RowTable[*cursorRow] >= 0)
    g_QuickViewHook(g_RowTable[*cursorRow]);
  return kCodeWait;
}

uint8_t FocusToTreePane(int16_t* activePane, int16_t* cursorRow) {
  if (*activePane != kFilePane) return kCodeWait;
  DrawCursorRow(kFilePane, *cursorRow, kBarNormal);
  NoteFileCursor(kFilePane, *cursorRow);
  *cursorRow = g_SavedTreeRow;
  *activePane = kTreePane;
  const PaneRect tree = PaneRectOf(kTreePane);
  SetAttrRect(tree.x1, tree.y1, tree.x2, int16_t(tree.y1 + tree.height - 1), Cfg().Colors[Color_Tree]);
  DrawCursorRow(kTreePane, *cursorRow, kBarActive);
  // The path alone, or with the pattern that view bit 2 shows beside it.
  char text[kPathLineSize];
  PathLineText(text);
  ShowPathLine(text);
  return kCodeWait;
}

}  // namespace zol
