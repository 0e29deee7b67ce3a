// Entry points the main loop calls for commands that later parts of the
// system bring (copy and move, delete and rename, directory commands, sort
// dialog, pack, search, viewers, macro list, hand-over). Until a command
// exists its placeholder in loop_commands_later.cpp answers as a refusal,
// so that its keys ring. A command that arrives takes its declaration into
// its own header and its placeholder out of loop_commands_later.cpp (one
// file: a placeholder left beside the real function is a duplicate symbol).
#pragma once
#include <cstdint>

namespace zol {

// What a placeholder of a command that answers with a status returns.
constexpr int16_t kNotBuilt = 0x7F00;

// HandOver actions.
constexpr int16_t kHandOverExec = 0;
constexpr int16_t kHandOverShell = -1;
constexpr int16_t kHandOverView = -2;
constexpr int16_t kHandOverEdit = -3;
constexpr int16_t kHandOverPack = -4;
constexpr int16_t kHandOverUnpack = -5;
constexpr int16_t kHandOverMacro = -6;
constexpr int16_t kHandOverSaver = -7;

// Results of HandOver: the command was handed to the launcher (the run
// ends), or nothing was handed over.
constexpr int16_t kHandedOver = 0;
constexpr int16_t kNotHandedOver = -1;

// Writes the command line and the panel into the LauncherBlock and ends the
// run for the launcher. Only the screen saver (action -7), whose command line
// needs no expansion, can be handed over so far.
int16_t HandOver(int16_t action, int16_t pane, int16_t row, const char* text);

// Copy and move: kCodeDriveSelect when set up (the drive selection follows),
// kCodeBell when nothing can be copied; TransferMarked: a refresh code or
// kCodeDriveSelect.
uint8_t PrepareCopy(int16_t pane, int16_t entry);
uint8_t PrepareMove(int16_t pane, int16_t entry);
uint8_t PrepareRencpy(int16_t pane, int16_t entry);
uint8_t TransferMarked(int16_t commandPane);

// Directory commands.
uint8_t PrepareDirectoryCopy(int16_t pane, uint16_t shift, int16_t treeRow);
uint8_t CopyDirectories(int16_t pane, const char* path);

// The Sort command with its dialog.
uint8_t SortCommand(int16_t pane);

// Pack and unpack.
uint8_t Pack(int16_t pane, int16_t row);
uint8_t Unpack(int16_t pane, int16_t row);

// File search; it may change the active pane and the cursor row.
uint8_t FindFiles(int16_t* pane, int16_t* row);

// Viewers. The quick viewer shows the cursor file through g_QuickViewHook
// (panel/panes.h), which the tree reaches too when the file cursor moves.
uint8_t ShowHelp();
void QuickViewOpen();
void QuickViewClose();

// The macro list: shown while GRPH is held, following the macro cursor.
void MacroListFollow(uint16_t shift, uint16_t prevShift);

}  // namespace zol
