// The file pattern command (Wild): changing the pattern clears the marks.
#pragma once
#include <cstdint>

namespace zol {

// With a pattern, the file pattern becomes it; with null the user is asked.
// FFh (tree pane) or FEh (file pane) when changed, 0 when refused or cancelled.
uint8_t SetPattern(int16_t pane, const char* pattern);

}  // namespace zol
