// ZOL.EXE, the resident launcher: it sets up the machine (drive table,
// current directories, the LauncherBlock in EMS or conventional memory),
// starts ZOLMAIN.EXE from its own directory, and after every run reads the
// request word: 0 ends, 1 and -2 run the command list and start ZOLMAIN.EXE
// again, -1 runs the user's shell and starts it again.
#pragma once
#include <cstdint>

namespace launcher {

// The three words of the launcher's own settings block (written by ZOLCUST).
struct LauncherSettings {
  uint16_t EMMpages = 3;    // EMS pages for the LauncherBlock; 0: conventional memory
  uint16_t TextBackup = 1;  // the command list after the saved screen (else right after the block)
  uint16_t BeepFlg = 1;     // ring the bell with the launcher's error messages
};

// The whole launcher; returns the process exit code.
int LauncherMain(int argc, char** argv, const LauncherSettings& settings);

}  // namespace launcher
