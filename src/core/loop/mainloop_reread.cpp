// Re-reading the directory (FEh, FFh): the browser's re-read of the file
// list, the tree, the marks and the sort, then the redraw of both panes.
#include "core/keycodes.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"
#include "tree/browse.h"

namespace zol {

using namespace platform::keys;

uint8_t Reread(uint8_t code) {
  LoopState& s = g_Loop;
  uint8_t next = ReReadPanels(code, &s.activePane, &s.cursorRow, s.foundName);
  // The key that follows a re-read (RIGHT after FEh, the drive selection
  // after an aborted disk error) is not the user's: held CTRL or GRPH must
  // not turn it into another command.
  if ((code == kCodeReReadReturn && next == kKeyRight) || next == kCodeDriveSelect) s.plainNext = true;
  return next;
}

}  // namespace zol
