// The end of a run that hands a command list to the launcher: the panel
// goes into the LauncherBlock so that the next run resumes where the user
// was, then the screen is left as the launcher expects it.
#pragma once
#include <cstdint>

#include "core/launcherblock.h"

namespace zol {

// Writes the panel fields (02h-1Dh), `request` and a command list of the one
// line `line` followed by a space (the command line of a hand-over), then
// clears the screen and shows the function-key line and the cursor.
// Returns 0 (the run ends), or -1 with nothing handed over when the line does
// not fit into the LauncherBlock.
int16_t EndRunForCommand(int16_t request, int16_t pane, int16_t row, const char* line);

// Panel fields of a hand-over, for the active pane and cursor row.
void WritePanelToLauncher(LauncherBlock* lb, int16_t pane, int16_t row);

}  // namespace zol
