// The key loops RunDialog hands the keyboard to, one per dialog kind. Each
// draws inside the window already opened, with (ox, oy) the window's outer
// top-left corner, and returns 0 (accepted) or -1 (ESC).
#pragma once
#include <cstdint>

#include "dialogs/dialog_records.h"

namespace zol {

int16_t RunChoiceLoop(DialogSpec* dialog, int16_t ox, int16_t oy);
int16_t RunOptionLoop(DialogSpec* dialog, int16_t ox, int16_t oy);
int16_t RunInputLine(DialogSpec* dialog, int16_t ox, int16_t oy);

}  // namespace zol
