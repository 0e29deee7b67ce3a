// LogDsk, the drive selection (L, f1, and code 25h of the commands that
// need a destination).
#pragma once
#include <cstdint>

namespace zol {

// 0 when a drive was chosen and made current (its letter is the first of
// the panel's current path), -1 when nothing is to be done.
int16_t DriveSelect();

}  // namespace zol
