// The main key table, the CTRL table and the GRPH macro keys: which command
// each key number reaches, with the condition it is bound to.
#include <cstring>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/loop_commands.h"
#include "core/mainloop.h"
#include "core/mainloop_parts.h"
#include "core/panelstate.h"
#include "fileops/driveinfo.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "panel/pattern.h"
#include "tree/browse.h"

namespace zol {

// Each letter row has consecutive key numbers, so the offset from its first key indexes the
// string: 1Eh gives kRow2[1], "S". The 0 for other keys lets MacroKey use the result directly as a
// condition.
char LetterOfKey(uint8_t keyNumber) {
  static const char kRow1[] = "QWERTYUIOP";  // 10h-19h
  static const char kRow2[] = "ASDFGHJKL";   // 1Dh-25h
  static const char kRow3[] = "ZXCVBNM";     // 29h-2Fh
  if (keyNumber >= 0x10 && keyNumber <= 0x19) return kRow1[keyNumber - 0x10];
  if (keyNumber >= 0x1D && keyNumber <= 0x25) return kRow2[keyNumber - 0x1D];
  if (keyNumber >= 0x29 && keyNumber <= 0x2F) return kRow3[keyNumber - 0x29];
  return 0;
}

namespace {

bool Shifted(uint16_t shift) { return (shift & kShiftShift) != 0; }
bool InTree() { return g_Loop.activePane == kTreePane; }
uint8_t ReReadCodeForPane() { return InTree() ? kCodeReRead : kCodeReReadReturn; }

// The buffer has one byte more than a setting slot, since a full slot has no room for a NUL. Only
// kNotBuilt rings the bell; other results of HandOver just wait for the next key.
uint8_t HandOverKey(int16_t action, const char* setting) {
  char text[kCommandLen + 1];
  SettingText(text, sizeof text, setting, kCommandLen);
  int16_t r = HandOver(action, g_Loop.activePane, g_Loop.cursorRow, text);
  return r == kNotBuilt ? kCodeBell : kCodeWait;
}

// SHIFT matters only in the tree pane, where it copies directories; in the file pane a shifted key
// does the ordinary copy. The state for the return is saved before either preparation starts.
uint8_t CopyKey(uint16_t shift) {
  NoteFileCursor();
  SaveForReturn();
  if (Shifted(shift) && InTree()) return PrepareDirectoryCopy(g_Loop.activePane, shift, g_Loop.cursorRow);
  return PrepareCopy(g_Loop.activePane, g_FileList.cursorEntry);
}

// SHIFT stands for directories here, so in the file pane it ends at the bell instead of falling
// through to deleting the marked files.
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
  // The second argument changes meaning with the pane: a tree node in the tree, a screen row in
  // the file list.
  return RenameEntry(g_Loop.activePane, InTree() ? NodeUnderCursor() : g_Loop.cursorRow);
}

uint8_t ExecuteKey() {
  int16_t r = HandOver(kHandOverExec, g_Loop.activePane, g_Loop.cursorRow, nullptr);
  if (r == kNotBuilt) return kCodeBell;
  // kNotBuilt has been dealt with above; of the remaining results 0 makes the current pane's
  // re-read follow and the others wait.
  return r != 0 ? kCodeWait : ReReadCodeForPane();
}

uint8_t SortKeyCommand() {
  NoteFileCursor();
  uint8_t next = SortCommand(g_Loop.activePane);
  // Read after SortCommand, so that any new order is already in place when the file cursor goes to
  // the head of the list.
  if (InTree()) g_FileList.cursorEntry = g_FileList.listHead;
  return next;
}

uint8_t CopyPathToStart() {
  // The access object keeps the launcher's page mapped until the function returns; Launcher() must
  // not be used outside its lifetime. The bell returned below is the answer to a successful copy.
  LauncherAccess access(LauncherAccess::kFirstPage);
  std::memcpy(Launcher()->startDir, g_Panel.currentPath, kStartDirSize);
  return kCodeBell;
}

uint8_t ToggleQuickView() {
  // Carries the new state out of the block below, where the launcher's page is mapped. The page is
  // released at the closing brace, before the quick view is opened or closed.
  bool on;
  {
    LauncherAccess access(LauncherAccess::kFirstPage);
    Launcher()->viewOptions ^= kViewQuick;
    on = (Launcher()->viewOptions & kViewQuick) != 0;
  }
  // In the tree pane only the option bit flips, and no window is opened or closed.
  if (!InTree()) {
    if (on) {
      QuickViewOpen();
      QuickViewShowCursorFile();
    } else {
      QuickViewClose();
    }
  }
  return kCodeBell;
}

}  // namespace

// Runs the command of one key or internal code and returns the code to follow. `pane` and `row`
// are references into g_Loop, so commands given their addresses move the focus or cursor of the
// loop itself. CTRL and GRPH combinations have their own tables below.
uint8_t MainKey(uint8_t code, uint16_t shift) {
  LoopState& s = g_Loop;
  int16_t& pane = s.activePane;
  int16_t& row = s.cursorRow;
  switch (code) {
    case key::Up: case key::Down: case key::RollUp: case key::RollDown:
      return CursorMovementKey(pane, &row, code, shift);
    case key::Left:
      return FocusToTreePane(&pane, &row);
    case key::Right:
      return FocusToFilePane(&pane, &row);
    case key::Tab:
      if (g_Panel.PendingOp != 0) return kCodeWait;
      // Hands back the number of an arrow key instead of moving the focus, so TAB takes the same
      // path as Left and Right.
      return InTree() ? key::Right : key::Left;
    case key::Space:
      return SpaceKey(pane, row);
    case key::HomeClr:
      return HomeClrKey(pane, row);
    case key::Return:
      return ReturnKey();
    // ESC has the same number as kCodeWait, 00h. A command's 00h must therefore be taken as "wait"
    // by the caller and not passed in here again, or it would act as ESC.
    case key::Esc: case key::Q:
      return QuitOrClearMarks(shift);
    case key::Yen:
      return RootKey(pane);
    case key::AtMark:
      return AtMarkKey();
    case key::Underscore:
      return UnderscoreKey();
    case key::Colon: case key::KeypadStar:
      return Shifted(shift) ? SetPattern(pane, "*.*") : kCodeWait;
    case key::W: case key::ShiftFn(6):
      return SetPattern(pane, nullptr);
    case key::L: case key::Fn(1):
      return DriveSelection();
    case key::A: case key::Fn(2): case key::ShiftFn(2):
      NoteFileCursor();
      if (Shifted(shift)) return SetAttributeMask(pane);
      return SetAttributes(pane, row, shift);
    case key::C: case key::Fn(3): case key::ShiftFn(3):
      return CopyKey(shift);
    case key::D: case key::Del: case key::Fn(4): case key::ShiftFn(4):
      return DeleteKey(shift);
    case key::M: case key::Fn(5):
      SaveForReturn();
      return PrepareMove(pane, CursorEntry());
    case key::S: case key::Fn(6):
      return SortKeyCommand();
    case key::R: case key::Fn(7): case key::ShiftFn(7):
      // Shifted F7 arrives with a code of its own, so the SHIFT bit is added for RenameKey, which
      // looks only at `shift` to choose its branch.
      return RenameKey(code == key::ShiftFn(7) ? uint16_t(shift | kShiftShift) : shift);
    case key::V:
      if (Shifted(shift)) return NarrowTreeKey(pane);
      return HandOverKey(kHandOverView, Cfg().Viewer);
    case key::Fn(8):
      return HandOverKey(kHandOverView, Cfg().Viewer);
    case key::E: case key::Fn(9):
      return HandOverKey(kHandOverEdit, Cfg().Editor);
    case key::X: case key::Fn(10):
      return ExecuteKey();
    case key::H: case key::ShiftFn(10):
      return HandOverKey(kHandOverShell, "command");
    case key::T: case key::ShiftFn(1):
      return TreeRescanKey(pane);
    case key::K: case key::ShiftFn(5):
      return InTree() ? MakeDirectory(NodeUnderCursor()) : kCodeBell;
    case key::P: case key::ShiftFn(8):
      return Pack(pane, row);
    case key::U: case key::ShiftFn(9):
      // Unpack goes on to the drive selection with its operation pending, so the state for the
      // return is saved first, as for copy and move.
      SaveForReturn();
      return Unpack(pane, row);
    case key::F:
      return FindFiles(&pane, &row);
    case key::I:
      return ShowDriveInfo();
    case key::Help:
      return ShowHelp();
    case kCodeRedraw:
      return RedrawPanels(code, pane, &row, s.foundName);
    case kCodeReReadReturn: case kCodeReRead:
      return Reread(code);
    default:
      return kCodeBell;
  }
}

// Keys sharing a case pass `code` on, since the handler needs it to tell them apart.
uint8_t CtrlKey(uint8_t code, uint16_t /*shift*/) {
  LoopState& s = g_Loop;
  switch (code) {
    case key::S: case key::Caret: case key::Yen: case key::RollUp: case key::RollDown:
      return TreeSearchKey(s.activePane, s.cursorRow, code);
    case key::R:
      return ReverseMarksKey(s.activePane, s.cursorRow);
    case key::T: case key::B:
      return TopBottomKey(s.activePane, s.cursorRow, code);
    case key::P:
      return GoToSubstTarget(s.activePane, &s.cursorRow);
    case key::C:
      return CopyPathToStart();
    case key::V:
      return ToggleQuickView();
    case key::Left: case key::Right: case key::Up: case key::Down:
      return TreeWalkKey(s.activePane, s.cursorRow, code);
    default:
      return kCodeBell;
  }
}

// The macro cursor stays within 0-25 and names a letter; SHIFT adds 26 to reach the small-letter
// set. C with SHIFT gives 2 + 26 = 28, the slot of "c". A letter key moves the cursor and runs the
// macro, Return runs the one under the cursor.
uint8_t MacroKey(uint8_t code, uint16_t shift) {
  LoopState& s = g_Loop;
  // The remainder of a negative number is negative in C++, hence the added 26: -1 becomes 25, and
  // 26 becomes 0.
  auto wrap = [](int v) { return int16_t(((v % 26) + 26) % 26); };
  if (char letter = LetterOfKey(code)) {
    s.macroCursor = int16_t(letter - 'A');
    // Updated before the run, so the list already follows the new cursor when the macro starts.
    MacroListFollow(shift, s.prevShift);
    return RunMacro(int16_t(s.macroCursor + (Shifted(shift) ? 26 : 0)));
  }
  switch (code) {
    case key::Return:
      return RunMacro(int16_t(s.macroCursor + (Shifted(shift) ? 26 : 0)));
    // Thirteen is half of the 26 entries, so Left and Right land on the same one: from 3, both 16
    // and -10 wrap to 16.
    case key::Left: s.macroCursor = wrap(s.macroCursor + 13); break;
    case key::Right: s.macroCursor = wrap(s.macroCursor - 13); break;
    case key::Up: s.macroCursor = wrap(s.macroCursor - 1); break;
    case key::Down: s.macroCursor = wrap(s.macroCursor + 1); break;
    default: break;
  }
  // Reached by keys without a binding too, so the list still follows a change of SHIFT when the
  // cursor has not moved.
  MacroListFollow(shift, s.prevShift);
  return kCodeWait;
}

}  // namespace zol
