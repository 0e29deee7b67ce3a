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
// The layout cleared, the banner and both boxes: the frame before anything
// is read.
void DrawEmptyFrame();

}  // namespace zol
