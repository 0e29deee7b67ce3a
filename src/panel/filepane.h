// Drawing the file pane: the rows of the file list around a chosen entry.
#pragma once
#include <cstdint>

namespace zol {

// Fills the row table around `entry`, keeping it on *row where the list
// allows it (and never leaving empty rows at the bottom when the list fills
// the pane), and draws the pane with its status texts. *row becomes the row
// the entry landed on. Returns the entry shown on row 0, -1 for an empty list.
int16_t ShowFilePane(int16_t* row, int16_t entry);

// One file row: name field, size, date, time (and the attribute letters with
// the narrow tree pane), in the file's colour.
void DrawFileRow(int16_t row, int16_t entry);

// The text of a file row (38 cells, or 43 with split 5), NUL-terminated.
void FileRowText(char* out, int16_t entry, uint16_t view, int16_t split);

}  // namespace zol
