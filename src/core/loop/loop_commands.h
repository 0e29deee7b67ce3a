// Entry points the main loop calls for commands that later parts of the
// system bring (copy and move, delete and rename, directory commands, sort
// dialog, pack, search, macro list). Until a command
// exists its placeholder in loop_commands_later.cpp answers as a refusal,
// so that its keys ring. A command that arrives takes its declaration into
// its own header and its placeholder out of loop_commands_later.cpp (one
// file: a placeholder left beside the real function is a duplicate symbol).
#pragma once
#include <cstdint>

namespace zol {

// What a placeholder of a command that answers with a status returns.
constexpr int16_t kNotBuilt = 0x7F00;


// Directory commands.
uint8_t PrepareDirectoryCopy(int16_t pane, uint16_t shift, int16_t treeRow);
uint8_t CopyDirectories(int16_t pane, const char* path);

// Pack and unpack.
uint8_t Pack(int16_t pane, int16_t row);
uint8_t Unpack(int16_t pane, int16_t row);

// The macro list: shown while GRPH is held, following the macro cursor.
void MacroListFollow(uint16_t shift, uint16_t prevShift);

}  // namespace zol
