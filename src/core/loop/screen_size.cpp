#include "core/loop/screen_size.h"

#include "core/layout.h"
#include "core/loop/startup.h"
#include "panel/panes.h"
#include "panel/view.h"
#include "core/panelstate.h"
#include "screen/textscreen.h"
#include "viewers/quickview.h"

namespace zol {

bool FollowScreenSize() {
  int16_t measuredRows;
  MeasureScreen(nullptr, &measuredRows);
  // (The options as kept: asked at every wait for a key, they map the
  // launcher's page only after a change.)
  const uint16_t view = ViewOptions();
  if (LayoutRows(measuredRows, view) == g_Panel.screenRows) return false;
  // The window belongs to the old layout; the re-read that follows opens it
  // again where the new one puts it.
  QuickViewClose();
  SetScreenLayout(measuredRows, view);
  DrawEmptyFrame();
  return true;
}

}  // namespace zol
