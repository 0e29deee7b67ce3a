/*
 * Turns the measured rows and the view options into the panel's geometry; the panes are sized from
 * the counted rows, the macro list is placed by the measured ones.
 */
#include "core/layout.h"

#include "core/launcherblock.h"
#include "core/panelstate.h"

namespace zol {

namespace {

constexpr int16_t kMacroListWidth = 70;
constexpr int16_t kMacroListHeight = 18;
// Banner, the two edges of the boxes and the last row.
constexpr int16_t kRowsBesideThePanes = 4;

}  // namespace

int16_t LayoutRows(int16_t measuredRows, uint16_t view) {
  return int16_t(measuredRows + ((view & kViewScreenRows) ? 0 : 1));
}

void SetScreenLayout(int16_t measuredRows, uint16_t view) {
  g_Panel.macroOriginX = (80 - kMacroListWidth) / 2;
  // Centres the list: 25 measured rows give (25 - 18) / 2 = 3.
  g_Panel.macroOriginY = int16_t((measuredRows - kMacroListHeight) / 2);
  g_Panel.screenRows = LayoutRows(measuredRows, view);
  g_Panel.treeHeight = int16_t(g_Panel.screenRows - kRowsBesideThePanes);
  g_Panel.fileHeight = int16_t(g_Panel.screenRows - kRowsBesideThePanes);
}

}  // namespace zol
