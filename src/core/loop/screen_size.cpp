#include "core/loop/screen_size.h"

#include "commands/macro_list.h"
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
  // The windows belong to the old layout; the re-read that follows opens the
  // quick view again where the new one puts it, and the macro list opens
  // again there while GRPH is still held.
  QuickViewClose();
  CloseMacroList();
  SetScreenLayout(measuredRows, view);
  DrawEmptyFrame();
  return true;
}

}  // namespace zol
