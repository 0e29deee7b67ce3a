/*
 * Prepares the loop's first step from the command line and from the state the launcher keeps. The
 * block's values are copied into locals while its page is mapped, and brought into range before
 * they reach g_Loop and g_FileList.
 */
#include "core/loop/resume.h"

#include <cstring>

#include "core/keycodes.h"
#include "core/launcher_access.h"
#include "core/loop/mainloop.h"
#include "core/panelstate.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "platform/dos/dos.h"

namespace zol {

void ChangeToStartArgument(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // The empty test comes first, so that arg[1] is not read past the terminator.
    if (!arg || arg[0] == 0 || arg[1] != ':') continue;
    const char letter = char(arg[0] & 0xDF);
    if (letter < 'A' || letter > 'Z') return;
    // The directory text has no drive, so the drive must be current first.
    if (platform::DosSetCurrentDrive(letter - 'A') != 0) return;
    g_Panel.currentPath[0] = letter;
    if (arg[2] != 0) platform::DosChangeDir(arg + 2);
    return;
  }
}

uint8_t TakeLoopFromLauncher() {
  LoopState& s = g_Loop;
  int16_t pane, row, entry, macro;
  {
    LauncherAccess access(LauncherAccess::kFirstPage);
    const LauncherBlock* lb = Launcher();
    pane = lb->activePane;
    row = lb->fileCursorRow;
    entry = lb->fileCursorEntry;
    macro = lb->macroCursor;
  }
  // The block is another program's memory: values out of range are brought
  // back into it rather than used as indexes.
  const int16_t rows = g_Panel.fileHeight < kMaxPaneRows ? g_Panel.fileHeight : int16_t(kMaxPaneRows);
  // With 20 rows, a row of 30 becomes 19.
  if (row < 0 || rows <= 0) row = 0;
  else if (row >= rows) row = int16_t(rows - 1);
  if (entry < 0) entry = 0;
  s.activePane = pane != 0 ? kFilePane : kTreePane;
  s.cursorRow = 0;
  // The second modulo handles negatives: -1 gives -1, then 25, and stays 25.
  s.macroCursor = int16_t(((macro % 26) + 26) % 26);
  g_FileList.cursorRow = row;
  g_FileList.cursorEntry = entry;
  g_FileList.listHead = 0;
  g_SavedTreeRow = 0;
  s.prevShift = kShiftUnknown;
  s.quit = false;
  s.quitChoice = kQuitYes;
  s.foundName[0] = 0;
  return s.activePane == kTreePane ? kCodeReRead : kCodeReReadReturn;
}

}  // namespace zol
