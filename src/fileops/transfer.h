// Copy, Move and Rencpy of the marked files (or of the cursor file when
// nothing is marked), in two stages with the main loop between them: the
// command records what is pending and asks for the drive selection (25h);
// RETURN in the destination directory carries it out.
#pragma once
#include <cstdint>

namespace zol {

// 25h when set up, F0h when nothing can be copied.
uint8_t PrepareCopy(int16_t pane, int16_t entry);
uint8_t PrepareMove(int16_t pane, int16_t entry);
// The same after asking for the name pattern; 0 when that is left with ESC.
uint8_t PrepareRencpy(int16_t pane, int16_t entry);

// Copies (and for a move deletes) the marked files into the current
// directory. A refresh code (FFh, or FEh when the command came from the
// file pane and the panel went back to where it started), or 25h to choose
// another destination after a full disk.
uint8_t TransferMarked(int16_t commandPane);

}  // namespace zol
