// The program state of one run of ZOLMAIN, set up from the launcher's two
// numbers: it reaches the LauncherBlock, fills it at the first start or takes
// the panel back from it on a restart, prepares EMS and allocates the work
// arrays. Drawing the frame and binding the dialogs to the state is left to
// StartUp (core/loop), which builds on this.
#pragma once

namespace zol {

constexpr int kStartUpReady = 0;
constexpr int kStartUpNoMemory = 1;     // a work array could not be allocated
constexpr int kStartUpNoLauncher = 2;   // the launcher's data cannot be reached

// argc/argv as the main entry got them (argc >= 3). argv[0] is the DOS path
// of ZOLMAIN.EXE. Installs g_CritErrHandler on interrupt 24h.
int SetUpProgramState(int argc, const char* const* argv);

// The list file's DOS path ("" when it has no place). Where ZOL, TMP or TEMP
// names its directory, that host path is turned into a DOS path only now,
// when a command first needs it: the start does not wait for it.
const char* ListFilePath();

}  // namespace zol
