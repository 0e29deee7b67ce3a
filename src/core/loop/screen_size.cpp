#include "core/loop/screen_size.h"

#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/layout.h"
#include "core/loop/startup.h"
#include "panel/panes.h"
#include "core/panelstate.h"
#include "screen/textscreen.h"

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
  SetScreenLayout(measuredRows, view);
  DrawEmptyFrame();
  return true;
}

}  // namespace zol
