// The macros of the settings: the list shown while GRPH is held, with the
// function-key row below it, and running one of them.
#pragma once
#include <cstdint>

namespace zol {

// Keeps the macro list window and the function-key row in step with the
// shift keys: `shift` the state just read, `prevShift` the one of the
// previous poll (bit 0 SHIFT, bit 3 GRPH). The window is open while GRPH is
// held; SHIFT switches the list and the labels between the two sets. A
// caller wanting the bottom row redrawn passes a `prevShift` whose bit 0
// differs. The cursor bar follows the bound macro cursor.
// With kShiftRowUnknown (the screen was just laid out) a notice standing on
// the bottom row is left until SHIFT next changes.
void MacroListFollow(uint16_t shift, uint16_t prevShift);
constexpr uint16_t kShiftRowUnknown = 0xFF01;

// The window closed (the screen is left to another program).
void CloseMacroList();

// The macro of index n (0-25 the capitals, 26-51 the small letters) handed
// over; kNotHandedOver for an undefined one or an index out of range.
int16_t RunMacro(int16_t n, int16_t pane, int16_t row);

// The function-key labels of the plain (false) or SHIFT set, for a caller
// that shows them elsewhere: label k and the offset of its key letter.
const char* FunctionKeyLabel(bool shifted, int k, int* letterAt);

}  // namespace zol
