// The user's terminal between runs of the file manager: the launcher keeps
// the mode it found, puts it back after every run (a crashed program may
// leave it raw), and reads single keys for its own waits and its pager.
#pragma once
#include <string>

namespace launcher {

// Standard input and output are both terminals: only then the launcher waits
// for keys and pages.
bool Interactive();

// Remember the terminal mode as found at start; put it back.
void SaveTerminalMode();
void RestoreTerminalMode();
// After a program that died: the mode as found, the normal screen, a visible
// cursor, plain colours and the keyboard protocol popped.
void ResetTerminalAfterCrash();

// All of `s` to standard output (retried on interrupts; dropped when the
// output has gone).
void WriteAll(const std::string& s);

// Terminal size (80 x 25 when unknown).
int TerminalRows();
int TerminalColumns();

// One key in raw mode (the mode is put back at once). The bytes of the key
// (one, or an escape sequence); "" on end of input or an interrupted read.
std::string ReadOneKey();

// The wait after a command list: `prompt` on the last row, then one key.
// Does nothing unless Interactive().
void WaitForKey(const std::string& prompt);

// Ring the bell (when the settings say so).
void Bell();

}  // namespace launcher
