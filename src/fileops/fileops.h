// The file commands of the panel, above the tree: they change the current
// directory and the tree and leave the refresh to the main loop.
#pragma once
#include <cstdint>

namespace zol {

// CTRL+P: on a SUBST drive go to the directory it stands for (the file
// cursor and *cursorRow back to 0, the tree not loaded): kCodeReRead in the
// tree pane, kCodeReReadReturn in the file pane; kCodeBell when the drive is
// no SUBST drive.
uint8_t GoToSubstTarget(int16_t pane, int16_t* cursorRow);

}  // namespace zol
