// LogDsk, the drive selection (L, f1, and the code 25h that the commands
// needing a destination and an aborted disk error hand back): the drive
// dialog, then the chosen drive made current.
#pragma once
#include <cstdint>

namespace zol {

// 0 when a drive was chosen and made current (the first letter of the
// panel's current path is its letter; the main loop loads its tree and
// reads it); -1 when nothing is to be done: the dialog was left with ESC,
// or the current drive, not removable, was chosen with nothing pending.
// A drive that is not mapped rings and the dialog stays.
int16_t DriveSelect();

}  // namespace zol
