// Pack and Unpack: the marked files (or the cursor file, marked for the
// command) put into an archive or the marked archives taken apart, by the
// archiver the Pack and Unpack settings name.
#pragma once
#include <cstdint>

namespace zol {

// Asks for the archive's name (the cursor file's base name offered) and
// hands "<Pack> <name> @<list file>" over. The bell (F0h) in the tree pane
// with nothing marked, else 00h; *handedOver tells whether the run ends.
uint8_t Pack(int16_t pane, int16_t row, bool* handedOver);

// Makes the unpack wait for its destination (PendingOp, SavedDir): 25h for
// the drive selection, or the bell in the tree pane with nothing marked.
uint8_t Unpack(int16_t pane, int16_t row);

// The command text the unpack hands over once its destination is chosen.
void UnpackTemplate(char* out, int size);

}  // namespace zol
