// What the main entry does between StartUp and the loop: the drive named on
// the command line, and the panel taken back from the LauncherBlock.
#pragma once
#include <cstdint>

namespace zol {

// The first argument from argv[1] on whose second character is ":": its
// drive becomes current, and the text after the colon (if any) the current
// directory of that drive.
void ChangeToStartArgument(int argc, const char* const* argv);

// The active pane, the file cursor and the macro cursor from the
// LauncherBlock (0 everywhere at a first start). Returns the loop's first
// code: kCodeReRead for the tree pane, kCodeReReadReturn to give the file
// pane the focus.
uint8_t TakeLoopFromLauncher();

}  // namespace zol
