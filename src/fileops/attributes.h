// Attr (A, f2): the attribute bits, and with them a date and time, of the
// marked files. Atrmsk (SHIFT+A, SHIFT+f2): which files the panel lists.
#pragma once
#include <cstdint>

namespace zol {

// F0h in the tree pane; 0 when cancelled; the refresh code of the pane when
// done; F0h when a file could not be opened for its time stamp (it and the
// later ones stay marked).
uint8_t SetAttributes(int16_t pane, int16_t row, uint16_t shift);

// 0 when cancelled; the refresh code of the pane when the mask was set.
uint8_t SetAttributeMask(int16_t pane);

}  // namespace zol
