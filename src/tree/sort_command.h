// The Sort command: the dialog of up to four keys, a temporary or permanent
// choice, and writing the order into the directory on disk.
#pragma once
#include <cstdint>

namespace zol {

// The key field index of a key byte and back: index 0 none, 1-5 the kinds
// ascending, 6-10 descending. A byte of an unknown kind (above 5) gives 0:
// the comparison ignores it, and the field must not show another key.
uint8_t SortFieldIndex(uint8_t key);
uint8_t SortKeyOfIndex(uint8_t index);

// S: the dialog, then the sort of the panel's list; the panel's directory is
// the current directory. The loop code: FDh after the list was rebuilt, 0
// when nothing changed.
uint8_t SortCommand(int16_t pane);

// Rewrites the directory (the current one) in the list's order through the
// work directory \__SORT__.ZOL: every listed file but system files and
// directories is moved out and back, so that each takes the next free slot.
// Refuses, with a message, when the work directory cannot be made on the
// directory's own file system or already holds files. A failing move out
// moves back what went and stops; a failing move back tries the rest and
// names what stayed in the work directory. True when the order was written.
bool WriteOrderToDisk(int16_t head);

}  // namespace zol
