// The PC-98 console: MS-DOS character and string output (02h, 09h) and the
// few control sequences the system writes ("\e[>1h" ...), interpreted here
// rather than sent to the user's terminal as they are.
//
// While the terminal shows display memory (ConsoleAttachDisplay(true)) text
// goes into display memory at the console cursor, as on the real machine, and
// the terminal draws it. Otherwise text is converted from Shift-JIS to the
// locale's encoding and written to standard output.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

struct ConsoleState {
  int cursor_x = 0;          // column 0-79
  int cursor_y = 0;          // row from 0
  bool cursor_shown = true;  // "\e[>5l" shows, "\e[>5h" hides
  int saved_x = 0;           // the position "\e[u" returns to (saved by the launcher)
  int saved_y = 0;
};

const ConsoleState& Console();
// Where "\e[u" returns: the launcher saves the cursor before starting a program.
void ConsoleSaveCursor(int x, int y);

// Send output through display memory (true) or to standard output (false).
void ConsoleAttachDisplay(bool attached);

// 02h: one byte (07h rings the bell). 09h: bytes up to "$".
void DosPutChar(uint8_t c);
void DosPutString(const char* dollar_terminated);
// Bytes to standard output in the program's Shift-JIS, control sequences
// interpreted (what the program writes with printf/fputs).
void ConsoleWrite(std::string_view sjis);

// Bell requests since the last call (the terminal rings them). Counted while
// attached; detached, BEL goes to the host terminal itself.
int ConsoleTakeBells();

// The terminal's rows, at start and on every resize: sets the console work
// area for them, keeping the function-key line shown or hidden as it was
// (shown on a console that was never set up).
void ConsoleSetTerminalRows(int rows);

// Back to the state of a fresh start: cursor home and shown, nothing saved,
// no half-received sequence or character, detached, no bells.
void ConsoleReset();

}  // namespace platform
