// Delete (D, DEL, f4): the marked files, or the file under the cursor, each
// after its question unless the user chose to delete them all.
#pragma once
#include <cstdint>

namespace zol {

constexpr int kDeleteInfoSize = 64;

// pane: the active pane; entry: the file-list entry under the cursor. F0h in
// the tree pane with nothing marked; 0 when cancelled with only the file
// under the cursor; else the refresh code of the pane.
uint8_t DeleteMarked(int16_t pane, int16_t entry);

// "%11s Bytes  %02d-%02d-%02d %2d:%02d:%02d  RHSA" for a file (each letter "_"
// when its bit is clear), into out[kDeleteInfoSize]; lower-cased when names are shown so.
void DeleteInfoLine(uint32_t size, uint16_t date, uint16_t time, uint8_t attr, bool lower, char out[kDeleteInfoSize]);

}  // namespace zol
