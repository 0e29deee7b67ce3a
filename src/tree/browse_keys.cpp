// The keys of the main loop that move cursors, mark files and walk the tree.
#include <cstring>
#include <string>

#include "common/configblock.h"
#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "core/banner.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/filelist.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "panel/pathline_names.h"
#include "panel/view.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "tree/browse.h"
#include "tree/dirtree.h"
#include "tree/listcursor.h"
#include "tree/nodepath.h"
#include "tree/treefile.h"

namespace zol {

using namespace platform::keys;

namespace {

// From the tree pane a plain re-read keeps the focus there; otherwise the returning code makes the
// redraw answer RIGHT, which takes the focus back to the file pane.
uint8_t ReReadFor(int16_t pane) { return pane == kTreePane ? kCodeReRead : kCodeReReadReturn; }

// After a jump in the tree: the new directory is shown from its top.
uint8_t EnterNode(int16_t node) {
  ChangeToNode(node);
  g_FileList.listHead = 0;
  g_FileList.cursorRow = 0;
  g_FileList.cursorEntry = 0;
  return kCodeReRead;
}

InputField* SearchField() { return Dialog(kDlgSearchDir)->items.input; }

bool BeginsWith(const char* name, const char* text);

// The node's 8.3 name or, behind an alias, the host's long name begins with the text.
bool NodeMatches(int16_t node, const char* text) {
  const char* name = NodeAt(node).name;
  if (BeginsWith(name, text)) return true;
  if (!std::memchr(name, '~', strnlen(name, 12))) return false;  // only an alias stands for a longer name
  // The path is built in place: drive letter and colon first, then NodePath writes from the third
  // character on, hence the two extra bytes.
  char path[kNodePathSize + 2] = {g_Panel.currentPath[0], ':'};
  NodePath(node, path + 2);
  const std::string longName = LongNameOf(path);
  return !longName.empty() && BeginsWith(longName.c_str(), text);
}

// The name begins with the text, ASCII letters without regard to case;
// double-byte characters compared as they are.
bool BeginsWith(const char* name, const char* text) {
  // Stepping by the characters of the text keeps a double-byte trail such as 61h from being folded
  // as a letter. A name shorter than the text fails at its terminator, before anything behind it
  // is read. An empty text matches any name.
  for (size_t i = 0; text[i];) {
    const size_t n = platform::SjisCharLen(text, i);
    if (n == 2) {
      if (name[i] != text[i] || name[i + 1] != text[i + 1]) return false;
    } else {
      char a = name[i], b = text[i];
      if (a >= 'a' && a <= 'z') a = char(a - 32);
      if (b >= 'a' && b <= 'z') b = char(b - 32);
      if (a != b) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

const char* TreeSearchText() { return SearchField()->text; }

uint8_t CursorMovementKey(int16_t activePane, int16_t* cursorRow, uint8_t key, uint16_t shift) {
  // ROLL keys go 4 lines and the others 1, doubled by SHIFT: SHIFT+ROLL UP asks for 8, SHIFT+DOWN
  // for 2. Above 1, MoveListCursor scrolls the list under the bar where it can.
  int16_t steps = (key == kKeyRollUp || key == kKeyRollDown) ? 4 : 1;
  if (shift & kShiftShift) steps = int16_t(steps * 2);
  const int16_t moved = MoveListCursor(activePane, cursorRow, key, steps);
  if (activePane == kTreePane) {
    // The directory of the tree line could not be entered. Dropping the tree and both cursors
    // makes the re-read start afresh instead of trusting node numbers that may no longer fit the
    // disk.
    if (moved == kCursorTreeFailed) {
      g_FileList.cursorRow = g_FileList.cursorEntry = 0;
      MarkTreeNotLoaded();
      *cursorRow = 0;
      return kCodeReRead;
    }
    if (moved != 0) {
      // MoveListCursor drew the new directory from the head of its sorted list.
      g_FileList.cursorRow = 0;
      g_FileList.cursorEntry = g_FileList.listHead;
    }
    return kCodeWait;
  }
  if (activePane == kFilePane) ShowCursorFileName(*cursorRow);
  return kCodeWait;
}

uint8_t SpaceKey(int16_t activePane, int16_t cursorRow) {
  if (activePane != kFilePane) return kCodeWait;
  // The row is checked before it indexes the table, and a negative table value is a row without a
  // file. DOWN is returned even when nothing was marked.
  if (cursorRow >= 0 && cursorRow < kMaxPaneRows && g_RowTable[cursorRow] >= 0) ToggleMark(g_RowTable[cursorRow]);
  return kKeyDown;
}

uint8_t HomeClrKey(int16_t activePane, int16_t cursorRow) {
  NoteFileCursor(activePane, cursorRow);
  const uint8_t code = MarkAllToggle(activePane, cursorRow);
  if (g_Panel.markCount == 0 && g_Panel.PendingOp != 0) {
    DrawTitleBanner();
    g_Panel.PendingOp = 0;
  }
  return code;
}

uint8_t ReverseMarksKey(int16_t activePane, int16_t cursorRow) {
  if (activePane == kFilePane) {
    NoteFileCursor(activePane, cursorRow);
    // Goes by entry number, not along the sorted links, so the sort order plays no part.
    for (int16_t i = 0; i < g_FileList.count; ++i) ToggleMark(i);
  }
  return kCodeRedraw;
}

uint8_t RootKey(int16_t activePane) {
  platform::DosChangeDir("\\");
  return ReReadFor(activePane);
}

uint8_t TreeRescanKey(int16_t activePane) { return uint8_t(RebuildTree(activePane, kRebuildAsk)); }

uint8_t NarrowTreeKey(int16_t activePane) {
  // The split and the view option flip together but are stored apart, so both must change here or
  // they fall out of step. The inner block ends the launcher access before the panes are redrawn.
  g_Panel.split = g_Panel.split ? 0 : 5;
  {
    LauncherAccess access(LauncherAccess::kFirstPage);
    Launcher()->viewOptions ^= kViewNarrowTree;
  }
  DrawPaneBoxes();
  return ReReadFor(activePane);
}

uint8_t TreeSearchKey(int16_t activePane, int16_t cursorRow, uint8_t key) {
  if (activePane != kTreePane) return kCodeBell;
  const int16_t direction = (key == kKeyYen || key == kKeyRollDown) ? -1 : 1;
  InputField* field = SearchField();
  if (key == kKeyS || key == kKeyCaret || key == kKeyYen) {
    field->text[0] = 0;
    // Asks again while the accepted text is empty, because an empty text would match the first
    // node tried.
    do {
      if (RunDialog(Dialog(kDlgSearchDir)) != kDialogAccepted) return kCodeBell;
    } while (field->text[0] == 0);
  }
  // Starts one node beyond the cursor, so repeating a search moves on from the last hit. The top
  // line can be -1, the root: with the bar on it, a forward search begins at node 0 and a backward
  // one ends at once. The search does not wrap around.
  for (int16_t node = int16_t(g_Panel.treeTop + cursorRow + direction); node >= 0 && node < g_TreeCount;
       node = int16_t(node + direction)) {
    if (NodeMatches(node, field->text)) return EnterNode(node);
  }
  return kCodeBell;
}

uint8_t TreeWalkKey(int16_t activePane, int16_t cursorRow, uint8_t key) {
  if (activePane != kTreePane) return kCodeBell;
  const int16_t node = int16_t(g_Panel.treeTop + cursorRow);
  switch (key) {
    case kKeyLeft:
      // A directory in the root has parent -1, which is kRootNode, so the same call leads to the
      // root. On the root line itself there is no parent to go to.
      return node >= 0 ? EnterNode(NodeAt(node).parent) : kCodeBell;
    case kKeyRight:
      // In pre-order the next node is the first child if there is one, otherwise the next
      // directory further on.
      return node + 1 < g_TreeCount ? EnterNode(int16_t(node + 1)) : kCodeBell;
    case kKeyUp:
    case kKeyDown: {
      if (node < 0) return kCodeBell;
      const int16_t step = key == kKeyUp ? -1 : 1;
      // Siblings share a parent index, and the nodes between them belong to subtrees that are
      // passed over. With parents -1, 0, 0, -1, DOWN on node 0 skips 1 and 2 and enters 3, while
      // DOWN on node 2 finds nothing and rings the bell.
      for (int16_t k = int16_t(node + step); k >= 0 && k < g_TreeCount; k = int16_t(k + step))
        if (NodeAt(k).parent == NodeAt(node).parent) return EnterNode(k);
      return kCodeBell;
    }
    default:
      return kCodeBell;
  }
}

uint8_t TopBottomKey(int16_t activePane, int16_t cursorRow, uint8_t key) {
  if (activePane == kFilePane) {
    NoteFileCursor(activePane, cursorRow);
    if (g_FileList.count <= 0) return kCodeRedraw;
    // The list is linked, so its last file is found by following the next links until one is
    // negative. The redraw then places the pane around the entry noted here.
    int16_t e = g_FileList.listHead;
    if (key == kKeyB)
      while (EntryAt(e).next >= 0) e = EntryAt(e).next;
    g_FileList.cursorEntry = e;
    if (g_QuickViewHook && (ViewOptions() & kViewQuick)) g_QuickViewHook(e);
    return kCodeRedraw;
  }
  ChangeToNode(key == kKeyT || g_TreeCount == 0 ? kRootNode : int16_t(g_TreeCount - 1));
  return kCodeReRead;
}

}  // namespace zol
