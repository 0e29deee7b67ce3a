// Before ZOLMAIN.EXE is started again: a terminal smaller than the file
// manager needs would make it refuse to start, and the launcher would end
// without the user's quit. It waits instead, as a running ZOLMAIN does, with
// the message on the screen until the terminal is large enough.
#pragma once

namespace launcher {

constexpr int kNeededColumns = 80;
constexpr int kNeededRows = 20;

// True at once when standard input and output are not a terminal, or the
// terminal draws nothing (ZOL_TERMINAL=none), or it is large enough; true
// once it has been made large enough; false when the user pressed ESC.
bool WaitForTerminalSize();

}  // namespace launcher
