#include "core/loop/screen_size.h"

#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/layout.h"
#include "core/loop/startup.h"
#include "panel/panes.h"
#include "core/panelstate.h"
#include "screen/textscreen.h"
#include "viewers/quickview.h"

namespace zol {

namespace {

// The screen as the last look found it matching the layout: while both
// stay, the view option the layout counts rows by is not read again (only
// the start sets it), which spares mapping the launcher's page at every
// wait for a key.
struct Matched {
  int16_t measuredRows = -1;
  int16_t screenRows = -1;
};
Matched g_Matched;

}  // namespace

bool FollowScreenSize() {
  int16_t measuredRows;
  MeasureScreen(nullptr, &measuredRows);
  if (measuredRows == g_Matched.measuredRows && g_Panel.screenRows == g_Matched.screenRows) return false;
  uint16_t view;
  {
    LauncherAccess access(LauncherAccess::kFirstPage);
    view = Launcher()->viewOptions;
  }
  if (LayoutRows(measuredRows, view) == g_Panel.screenRows) {
    g_Matched = {measuredRows, g_Panel.screenRows};
    return false;
  }
  // The window belongs to the old layout; the re-read that follows opens it
  // again where the new one puts it.
  QuickViewClose();
  SetScreenLayout(measuredRows, view);
  DrawEmptyFrame();
  return true;
}

}  // namespace zol
