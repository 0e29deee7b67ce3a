// The help viewer: ZOL.HLP from the program directory in a window across the
// screen, one page of 11 lines at a time, until ESC.
#pragma once
#include <cstdint>

namespace zol {

constexpr int kHelpPageLines = 11;

// The HELP key: shows the help file page by page; returns kCodeWait. Without
// the file (or without room for the window) nothing is left on the screen.
uint8_t ShowHelp();

}  // namespace zol
