// Putting the terminal back on every way out: a clean close does it through
// the screen; a fatal or terminating signal does it here, with nothing but
// async-signal-safe calls, before the signal takes its course. A stop
// (SIGTSTP) puts it back too, and the continue is noted for the terminal.
#pragma once
#include <string>

namespace platform {

// Arms the handlers for the terminal on `fd`: its modes as they are now (to
// be restored) and the bytes that reset it. Signals ignored at start stay
// ignored.
void RestoreArm(int fd, const std::string& bytes);
// Replaces the bytes (after the keyboard protocol was switched on).
void RestoreSetBytes(const std::string& bytes);
// A clean close has put the terminal back: the handlers do nothing more.
void RestoreDisarm();
// The program has its terminal again (after a stop): armed as before.
void RestoreRearm();
// The terminal's modes as RestoreArm saved them, written back now.
void RestoreModes();

// Set by SIGWINCH; read and cleared by the terminal.
bool RestoreTakeResize();
// Readable once SIGWINCH came and until RestoreTakeResize: a wait for input
// watches it too. -1 when there is none.
int RestoreResizeFd();
// Set by SIGCONT (the program was stopped, by SIGTSTP, which gave the
// terminal back first, or by SIGSTOP); read and cleared by the terminal,
// which then takes the terminal again and draws everything.
bool RestoreTakeContinued();

}  // namespace platform
