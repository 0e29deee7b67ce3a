// Rename (R, f7): a new name for the file under the file cursor, or for the
// directory under the tree cursor (its node and the tree file follow).
#pragma once
#include <cstdint>

namespace zol {

// index: the tree node under the cursor (tree pane) or the file pane's
// cursor row. F0h when cancelled or refused; else the refresh code of the pane.
uint8_t RenameEntry(int16_t pane, int16_t index);

}  // namespace zol
