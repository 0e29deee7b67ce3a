// The screen's layout for the rows the display has: the rows it counts, the
// heights of both panes and the place of the macro list. Set at start-up and
// again whenever the terminal's size changes.
#pragma once
#include <cstdint>

namespace zol {

// The rows the layout counts for `measuredRows` (MeasureScreen) and the view
// options (LauncherBlock 0Ah).
int16_t LayoutRows(int16_t measuredRows, uint16_t view);

// g_Panel's screen rows, tree and file pane heights and macro list origin.
void SetScreenLayout(int16_t measuredRows, uint16_t view);

}  // namespace zol
