// Entry points the main loop calls for commands that later parts of the
// system bring (copy and move, delete and rename, directory commands, sort
// dialog, search). Until a command
// exists its placeholder in loop_commands_later.cpp answers as a refusal,
// so that its keys ring. A command that arrives takes its declaration into
// its own header and its placeholder out of loop_commands_later.cpp (one
// file: a placeholder left beside the real function is a duplicate symbol).
#pragma once
#include <cstdint>

namespace zol {

// What a placeholder of a command that answers with a status returns.
constexpr int16_t kNotBuilt = 0x7F00;


// The Sort command with its dialog.
uint8_t SortCommand(int16_t pane);

// File search; it may change the active pane and the cursor row.
uint8_t FindFiles(int16_t* pane, int16_t* row);

}  // namespace zol
