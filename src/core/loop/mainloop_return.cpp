// RETURN (a pending copy or move carried out, the unpack handed over, or the
// cursor file opened by its extension's command) and the drive selection.
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"
#include "core/panelstate.h"
#include "core/banner.h"
#include "fileops/dircopy.h"
#include "fileops/driveselect.h"
#include "dialogs/catalogue.h"
#include "platform/sjis/sjis.h"
#include "fileops/transfer.h"
#include "panel/filelist.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "platform/dos/dos.h"
#include "tree/dirtree.h"

namespace zol {

namespace {

// An association entry starts with its extension bytes; this is the room left for its command.
constexpr int kCommandBytes = kExtEntryLen - kAssociationExtBytes;

bool InTree() { return g_Loop.activePane == kTreePane; }

uint8_t CarryOutTransfer() {
  LoopState& s = g_Loop;
  uint8_t next;
  // ReturnKey comes here only with the copy or move bit set, so the directory bit alone does not
  // start a copy. The marked transfer uses the pane noted by SaveForReturn, not the one active at
  // RETURN.
  if (g_Panel.PendingOp & kPendingDirCopy) {
    next = CopyDirectories(s.activePane, g_Panel.currentPath);
  } else {
    next = TransferMarked(s.commandPane);
    if (Cfg().PathRestore) {
      g_FileList.cursorRow = s.savedFileRow;
      g_FileList.cursorEntry = s.savedFileEntry;
    } else {
      g_FileList.cursorRow = 0;
      g_FileList.cursorEntry = 0;
    }
  }
  s.prevShift = kShiftUnknown;
  return next;
}

}  // namespace

void SettingText(char* out, int size, const char* setting, int slot) {
  // The size must be at least 1. A full slot of 10 bytes with a size of 8 gives n = 10, cut to 7,
  // and the NUL goes into out[7].
  size_t n = strnlen(setting, size_t(slot));
  if (n >= size_t(size)) n = size_t(size - 1);
  std::memcpy(out, setting, n);
  out[n] = 0;
}

uint8_t ReturnKey() {
  // The pending bits are tested in order, transfer before unpack, and the cursor's file is opened
  // only when neither applies.
  const uint16_t pending = g_Panel.PendingOp;
  if (pending != 0) DrawTitleBanner();
  if (pending & (kPendingCopy | kPendingMove)) return CarryOutTransfer();
  if (pending & kPendingUnpack) {
    char text[kCommandLen + 8];
    UnpackTemplate(text, sizeof text);
    return HandOverFromLoop(kHandOverUnpack, text);
  }
  if (InTree()) return kCodeBell;
  int16_t entry = CursorEntry();
  // CursorEntry may give a negative value for a row without an entry; both bounds are checked
  // before EntryAt.
  if (entry < 0 || entry >= g_FileList.count) return kCodeBell;
  if (EntryIsBrokenLink(EntryAt(entry))) {
    // No program could open it: say why instead of handing it over.
    ShowMessage(platform::Sj("リンク先がないか、リンクが循環しています。開けません。"));
    return kCodeWait;
  }
  // What follows a hand-over runs only when it came back with nothing
  // handed over: the next association, then the viewer.
  if (const char* dot = std::strchr(EntryAt(entry).name, '.')) {
    for (int16_t i = NextAssociation(dot + 1, 0); i >= 0; i = NextAssociation(dot + 1, int16_t(i + 1))) {
      HandOverSetting(kHandOverView, Cfg().ExtTable[i] + kAssociationExtBytes, kCommandBytes);
      if (g_Loop.handedOver) return kCodeWait;
    }
  }
  // Reached by names without a dot, and when no association handed anything over.
  return HandOverSetting(kHandOverView, Cfg().Viewer, kCommandLen);
}

uint8_t DriveSelection() {
  LoopState& s = g_Loop;
  // Zero means a drive was taken: both cursors go to the top, and the tree is marked as not loaded
  // before the re-read is asked for.
  if (DriveSelect() == 0) {
    g_FileList.cursorRow = 0;
    g_FileList.cursorEntry = 0;
    MarkTreeNotLoaded();
    s.cursorRow = 0;
    s.activePane = kTreePane;
    return kCodeReRead;
  }
  uint8_t next = kCodeWait;
  // The selection was given up, so a mark the command set itself is taken off again. This must
  // come before PendingOp is cleared below.
  if (g_Panel.PendingOp & kPendingTempMark) {
    ToggleMark(-1);
    if (g_Panel.markCount == 0) g_Panel.markedBytes = 0;
    if (Cfg().PathRestore && SavedDir[0] != 0) {
      // The mask makes the letter a capital: c (63h) becomes C (43h), which gives drive 2.
      platform::DosSetCurrentDrive((SavedDir[0] & 0xDF) - 'A');
      platform::DosChangeDir(SavedDir);
    }
    next = InTree() ? kCodeReRead : kCodeRedraw;
  }
  DrawTitleBanner();
  if (g_Panel.PendingOp != 0) {
    g_Panel.PendingOp = 0;
    g_FileList.cursorRow = s.savedFileRow;
    g_FileList.cursorEntry = s.savedFileEntry;
  }
  return next;
}

}  // namespace zol
