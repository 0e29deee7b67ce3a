// The quick viewer's text dump: the first bytes of a file as rows of cells,
// with CR LF as the cell 1Fh, TAB stops, control bytes as ^X and double-byte
// characters never split at the right edge.
#pragma once
#include <cstdint>

namespace zol {

// One row of at most `width` cells from bytes[*pos .. n), as a terminated
// Shift-JIS text in `out` (room for width + 1 bytes; width at least 2); *pos moves past what
// the row consumed. `tab` is the distance of the TAB stops (clamped to 1 ..
// width). Returns the cells written.
int BuildDumpLine(const uint8_t* bytes, int n, int* pos, int width, int tab, char* out);

}  // namespace zol
