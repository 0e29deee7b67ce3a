// The main key table, the CTRL table and the GRPH macro keys: which command
// each key number reaches, with the condition it is bound to.
#include <cstring>

#include "commands/commands.h"
#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "tree/sort_command.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"
#include "core/panelstate.h"
#include "fileops/drive/driveinfo.h"
#include "fileops/attributes.h"
#include "fileops/delete.h"
#include "fileops/dircopy.h"
#include "fileops/fileops.h"
#include "fileops/find_files.h"
#include "fileops/makedir.h"
#include "fileops/rename.h"
#include "fileops/rmdir.h"
#include "fileops/transfer.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "panel/pattern.h"
#include "tree/browse.h"
#include "viewers/viewers.h"

namespace zol {

using namespace platform::keys;

// Zero stands for a key that is no letter; MacroKey takes it as false and goes on to RETURN and
// the cursor keys.
char LetterOfKey(uint8_t keyNumber) {
  // Only the letter keys type a capital with SHIFT.
  char ch = char(platform::KeyChar(keyNumber, true));
  return ch >= 'A' && ch <= 'Z' ? ch : 0;
}

namespace {

bool Shifted(uint16_t shift) { return (shift & kShiftShift) != 0; }
bool InTree() { return g_Loop.activePane == kTreePane; }

uint8_t HandOverKey(int16_t action, const char* setting) { return HandOverSetting(action, setting, kCommandLen); }

// The state for RETURN is saved before anything is prepared, as the copy still needs a
// destination. SHIFT copies a directory only in the tree pane; in the file pane it falls through
// to the ordinary copy.
uint8_t CopyKey(uint16_t shift) {
  NoteFileCursor();
  SaveForReturn();
  if (Shifted(shift) && InTree()) return PrepareDirCopy(NodeUnderCursor());
  return PrepareCopy(g_Loop.activePane, g_FileList.cursorEntry);
}

// SHIFT in the file pane rings instead of falling back to the plain delete, so a shifted key
// removes directories or nothing.
uint8_t DeleteKey(uint16_t shift) {
  if (Shifted(shift)) return InTree() ? RemoveDirectories(NodeUnderCursor()) : kCodeBell;
  NoteFileCursor();
  return DeleteMarked(g_Loop.activePane, CursorEntry());
}

uint8_t RenameKey(uint16_t shift) {
  if (Shifted(shift)) {
    SaveForReturn();
    return PrepareRencpy(g_Loop.activePane, CursorEntry());
  }
  NoteFileCursor();
  // The second argument changes meaning with the pane: a tree node in the tree pane, a cursor row
  // in the file pane.
  return RenameEntry(g_Loop.activePane, InTree() ? NodeUnderCursor() : g_Loop.cursorRow);
}

uint8_t ExecuteKey() { return HandOverFromLoop(kHandOverExec, nullptr); }

uint8_t SortKeyCommand() {
  NoteFileCursor();
  uint8_t next = SortCommand(g_Loop.activePane);
  if (InTree()) g_FileList.cursorEntry = g_FileList.listHead;
  return next;
}

// Makes the directory shown now the one that quitting goes back to: LeaveForLauncher reads
// startDir unless the user chose to stay. The access lives until the return, so page 0 stays
// mapped for the whole copy.
uint8_t CopyPathToStart() {
  LauncherAccess access(LauncherAccess::kFirstPage);
  std::memcpy(Launcher()->startDir, g_Panel.currentPath, kStartDirSize);
  return kCodeBell;
}

}  // namespace

// Takes typed keys and codes handed back by commands alike, so a case may answer with another key:
// TAB in the tree pane returns kKeyRight, which the loop dispatches next to reach FocusRight.
// `pane` and `row` refer into g_Loop, so a command given their address can change the loop's state
// directly.
uint8_t MainKey(uint8_t code, uint16_t shift) {
  LoopState& s = g_Loop;
  int16_t& pane = s.activePane;
  int16_t& row = s.cursorRow;
  switch (code) {
    case kKeyUp: case kKeyDown: case kKeyRollUp: case kKeyRollDown:
      return CursorMovementKey(pane, &row, code, shift);
    case kKeyLeft:
      return FocusLeft();
    case kKeyRight:
      return FocusRight();
    case kKeyTab:
      // While an operation is pending TAB is swallowed without a bell.
      if (g_Panel.PendingOp != 0) return kCodeWait;
      return InTree() ? kKeyRight : kKeyLeft;
    case kKeySpace:
      return SpaceKey(pane, row);
    case kKeyHomeClr:
      return HomeClrKey(pane, row);
    case kKeyReturn:
      return ReturnKey();
    case kKeyEsc: case kKeyQ:
      return QuitOrClearMarks(shift);
    case kKeyYen:
      return RootKey(pane);
    case kKeyAtMark:
      return AtMarkKey();
    case kKeyUnderscore:
      return UnderscoreKey();
    case kKeyColon: case kKeyKpStar:
      // Without SHIFT both keys are ignored silently.
      return Shifted(shift) ? SetPattern(pane, "*.*") : kCodeWait;
    case kKeyW: case ShiftFunctionKey(6):
      return SetPattern(pane, nullptr);
    case kKeyL: case FunctionKey(1):
      return DriveSelection();
    case kKeyA: case FunctionKey(2): case ShiftFunctionKey(2):
      NoteFileCursor();
      if (Shifted(shift)) return SetAttributeMask(pane);
      return SetAttributes(pane, row, shift);
    case kKeyC: case FunctionKey(3): case ShiftFunctionKey(3):
      return CopyKey(shift);
    case kKeyD: case kKeyDel: case FunctionKey(4): case ShiftFunctionKey(4):
      return DeleteKey(shift);
    case kKeyM: case FunctionKey(5):
      SaveForReturn();
      return PrepareMove(pane, CursorEntry());
    case kKeyS: case FunctionKey(6):
      return SortKeyCommand();
    case kKeyR: case FunctionKey(7): case ShiftFunctionKey(7):
      // SHIFT+F7 has a code of its own; the bit is added so that RenameKey takes its shifted
      // branch even when `shift` lacks it.
      return RenameKey(code == ShiftFunctionKey(7) ? uint16_t(shift | kShiftShift) : shift);
    case kKeyV:
      if (Shifted(shift)) {
        // The re-read that follows puts the file cursor back where it was
        // last noted: note it here, or it jumps.
        NoteFileCursor();
        // The window's place changes with the split: the re-read that
        // follows opens it again where it now belongs.
        QuickViewClose();
        return NarrowTreeKey(pane);
      }
      return HandOverKey(kHandOverView, Cfg().Viewer);
    case FunctionKey(8):
      return HandOverKey(kHandOverView, Cfg().Viewer);
    case kKeyE: case FunctionKey(9):
      return HandOverKey(kHandOverEdit, Cfg().Editor);
    case kKeyX: case FunctionKey(10):
      return ExecuteKey();
    case kKeyH: case ShiftFunctionKey(10):
      return HandOverFromLoop(kHandOverShell, "command");
    case kKeyT: case ShiftFunctionKey(1):
      return TreeRescanKey(pane);
    case kKeyK: case ShiftFunctionKey(5):
      return InTree() ? MakeDirectory(NodeUnderCursor()) : kCodeBell;
    case kKeyP: case ShiftFunctionKey(8): {
      bool handedOver = false;
      const uint8_t next = Pack(pane, row, &handedOver);
      // Set only when true, so a flag already raised stays. MainLoop looks at it before
      // dispatching `next`, which is then dropped.
      if (handedOver) g_Loop.handedOver = true;
      return next;
    }
    case kKeyU: case ShiftFunctionKey(9):
      SaveForReturn();
      return Unpack(pane, row);
    case kKeyF:
      return FindFiles(&pane, s.foundName);
    case kKeyI:
      return ShowDriveInfo();
    case kKeyHelp:
      return ShowHelp();
    case kCodeRedraw:
      return RedrawPanels(code, pane, &row, s.foundName);
    case kCodeReReadReturn: case kCodeReRead:
      return RereadWithViewer(code);
    default:
      return kCodeBell;
  }
}

// The key numbers are those of the main table with other meanings: S sorts there and searches the
// tree here. A key without a case rings, even one the main table knows, such as RETURN.
uint8_t CtrlKey(uint8_t code, uint16_t /*shift*/) {
  LoopState& s = g_Loop;
  switch (code) {
    case kKeyS: case kKeyCaret: case kKeyYen: case kKeyRollUp: case kKeyRollDown:
      return TreeSearchKey(s.activePane, s.cursorRow, code);
    case kKeyR:
      return ReverseMarksKey(s.activePane, s.cursorRow);
    case kKeyT: case kKeyB:
      return TopBottomKey(s.activePane, s.cursorRow, code);
    case kKeyP:
      return GoToSubstTarget(s.activePane, &s.cursorRow);
    case kKeyC:
      return CopyPathToStart();
    case kKeyV:
      return ToggleQuickView();
    case kKeyLeft: case kKeyRight: case kKeyUp: case kKeyDown:
      return TreeWalkKey(s.activePane, s.cursorRow, code);
    default:
      return kCodeBell;
  }
}

// DispatchKey tests GRPH before CTRL, so both held together end here. A letter moves the macro
// cursor and runs its macro at once, while the cursor keys only move it. Other keys refresh the
// list and wait without a bell.
uint8_t MacroKey(uint8_t code, uint16_t shift) {
  LoopState& s = g_Loop;
  // The remainder of a negative number is negative, hence the added 26: UP from 0 gives -1, then
  // 25; DOWN from 25 gives 26, then 0.
  auto wrap = [](int v) { return int16_t(((v % 26) + 26) % 26); };
  if (char letter = LetterOfKey(code)) {
    s.macroCursor = int16_t(letter - 'A');
    MacroListFollow(shift, s.prevShift);
    // SHIFT picks the upper 26 of the 52 numbers: C is macro 2, SHIFT+C macro 28.
    return MacroFromLoop(int16_t(s.macroCursor + (Shifted(shift) ? 26 : 0)));
  }
  switch (code) {
    case kKeyReturn:
      return MacroFromLoop(int16_t(s.macroCursor + (Shifted(shift) ? 26 : 0)));
    // 13 is half of 26, so LEFT and RIGHT land on the same macro: from 3 both give 16, and from 16
    // both give 3.
    case kKeyLeft: s.macroCursor = wrap(s.macroCursor + 13); break;
    case kKeyRight: s.macroCursor = wrap(s.macroCursor - 13); break;
    case kKeyUp: s.macroCursor = wrap(s.macroCursor - 1); break;
    case kKeyDown: s.macroCursor = wrap(s.macroCursor + 1); break;
    default: break;
  }
  MacroListFollow(shift, s.prevShift);
  return kCodeWait;
}

}  // namespace zol
