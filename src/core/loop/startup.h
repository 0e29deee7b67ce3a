// StartUp: every run of ZOLMAIN begins here. It reaches the LauncherBlock,
// fills it at the first start or takes the panel back from it on a restart,
// prepares EMS and the history page, allocates the work arrays and draws the
// empty frame.
#pragma once
#include "platform/dos/dos_critical.h"

namespace zol {

constexpr int kStartUpReady = 0;
constexpr int kStartUpNoMemory = 1;     // a work array could not be allocated
constexpr int kStartUpNoLauncher = 2;   // the launcher's data cannot be reached

// The critical-error handler StartUp installs on interrupt 24h (null: none;
// the vector found at start is still saved and put back on leaving).
extern platform::DosCriticalHandler g_CritErrHandler;

// argc/argv as the main entry got them (argc >= 3). argv[0] is the DOS path
// of ZOLMAIN.EXE.
int StartUp(int argc, const char* const* argv);

// Draw the title banner on row 0 with Color_Title.
void DrawTitleBanner();
// Draw both pane boxes for the current split and screen rows.
void DrawPaneBoxes();

// When the display's rows (the console work area, which the terminal keeps
// to its size) no longer give the layout's screen rows: the screen laid out
// again for them (screen rows, pane heights, the macro list's place) and the
// empty frame drawn, as at a start; true then. The panes are the caller's.
bool FollowScreenSize();

}  // namespace zol
