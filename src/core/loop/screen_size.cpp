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

bool FollowScreenSize() {
  int16_t measuredRows;
  MeasureScreen(nullptr, &measuredRows);
  uint16_t view;
  {
    LauncherAccess access(LauncherAccess::kFirstPage);
    view = Launcher()->viewOptions;
  }
  if (LayoutRows(measuredRows, view) == g_Panel.screenRows) return false;
  // The window belongs to the old layout; the re-read that follows opens it
  // again where the new one puts it.
  QuickViewClose();
  SetScreenLayout(measuredRows, view);
  DrawEmptyFrame();
  return true;
}

}  // namespace zol
