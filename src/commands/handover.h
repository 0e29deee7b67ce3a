// HandOver: every command that needs another program of the machine makes its
// command line here, has it expanded into the command list of the
// LauncherBlock, writes the panel beside it and leaves the screen to the
// launcher. The run then ends; the launcher runs the list and starts
// ZOLMAIN again, which takes the panel back from the block.
#pragma once
#include <cstdint>

namespace zol {

// Actions (the first argument).
constexpr int16_t kHandOverExec = 0;     // X: the line typed in the command dialog
constexpr int16_t kHandOverShell = -1;   // H: the user's shell
constexpr int16_t kHandOverView = -2;    // V, RETURN on a file: the viewer or an association
constexpr int16_t kHandOverEdit = -3;    // E: the editor, on the marked files if there are any
constexpr int16_t kHandOverPack = -4;
constexpr int16_t kHandOverUnpack = -5;  // the return to SavedDir follows the list
constexpr int16_t kHandOverMacro = -6;
constexpr int16_t kHandOverSaver = -7;

// Results: the command list is in the LauncherBlock and the screen has been
// left (the caller ends the run at once), or nothing was handed over.
constexpr int16_t kHandedOver = 0;
constexpr int16_t kNotHandedOver = -1;

// The hint that stands on the cleared screen while the shell runs.
constexpr const char* kShellHintUtf8 = "ＥＸＩＴでＺＯＬに戻ります。";

// `text` is the caller's command text (a setting, an association, a macro)
// or null; `pane` 0 tree, 1 files; `row` the cursor row of that pane.
int16_t HandOver(int16_t action, int16_t pane, int16_t row, const char* text);

// The command line of the hand-over: the text buffer of the command dialog
// (160 bytes and a NUL), so that its history is the history of typed lines.
char* CommandLine();
constexpr int kCommandLineChars = 160;

}  // namespace zol
