// The quick viewer's window and the focus: it lies over the tree pane while
// the file pane has the focus and quick view is on.
#include "core/keycodes.h"
#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"
#include "core/panelstate.h"
#include "panel/panes.h"
#include "panel/view.h"
#include "tree/browse.h"
#include "viewers/quickview.h"

namespace zol {

namespace {

// Read again at each call, so that a CTRL+V between two focus changes counts at once.
bool QuickViewOn() { return (ViewOptions() & kViewQuick) != 0; }

void OpenOnCursorFile() {
  QuickViewOpen(g_SavedTreeRow);
  const int16_t row = g_Loop.cursorRow;
  // The row is checked before it indexes g_RowTable. On a row without an entry the window still
  // opens, but the hook gets no file.
  if (g_QuickViewHook && row >= 0 && row < kMaxPaneRows && g_RowTable[row] >= 0) g_QuickViewHook(g_RowTable[row]);
}

}  // namespace

uint8_t FocusRight() {
  // Kept from before the call, which changes both globals through its pointers: RIGHT pressed in
  // the file pane must not open the window again.
  const int16_t before = g_Loop.activePane;
  const uint8_t next = FocusToFilePane(&g_Loop.activePane, &g_Loop.cursorRow);
  if (before == kTreePane && g_Loop.activePane == kFilePane && QuickViewOn()) OpenOnCursorFile();
  return next;
}

uint8_t FocusLeft() {
  if (g_Loop.activePane == kFilePane) QuickViewClose();
  return FocusToTreePane(&g_Loop.activePane, &g_Loop.cursorRow);
}

uint8_t ToggleQuickView() {
  bool on;
  {
    // The inner block ends the launcher access before a window opens or closes; only the new state
    // is carried out of it.
    LauncherAccess access(LauncherAccess::kFirstPage);
    Launcher()->viewOptions ^= kViewQuick;
    on = (Launcher()->viewOptions & kViewQuick) != 0;
  }
  if (g_Loop.activePane == kFilePane) {
    if (on) {
      OpenOnCursorFile();
    } else {
      QuickViewClose();
    }
  }
  return kCodeBell;
}

uint8_t RereadWithViewer(uint8_t code) {
  const bool wasOpen = QuickViewIsOpen();
  QuickViewClose();
  const uint8_t next = Reread(code);
  // Pane and option are tested after the re-read, which can move the focus.
  if (wasOpen && g_Loop.activePane == kFilePane && QuickViewOn()) OpenOnCursorFile();
  return next;
}

}  // namespace zol
