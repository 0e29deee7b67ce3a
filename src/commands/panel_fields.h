// The panel as a hand-over leaves it in the LauncherBlock (02h-1Dh), for
// the next run to resume from.
#pragma once
#include <cstdint>

namespace zol {

struct LauncherBlock;

// The macro-list cursor the hand-over saves (the main loop's, bound once
// at start-up; unbound, 0 is saved).
void BindMacroCursor(const int16_t* cursor);
// Its value now (0 unbound).
int16_t BoundMacroCursor();

// Active pane, cursor row and the entry on it, macro cursor, file pattern
// and sort keys, for the pane and its cursor row.
void WritePanelFields(LauncherBlock* lb, int16_t pane, int16_t row);

}  // namespace zol
