// The user's terminal as the machine's display and keyboard: display memory
// drawn on the terminal that ncursesw describes (80 columns, the terminal's
// rows clamped to 20-50, only changed cells written, a list that scrolls
// beside a pane that stays moved within left and right margins where the
// terminal says it has them), keys decoded into PC-98 key codes for the
// keyboard BIOS.
//
// Drawing happens whenever the program polls the keyboard (any BIOS call
// asks the source, which flushes first) and, during long work, on the
// machine tick at most every kFlushIntervalMs. A terminal smaller than 80 x 20
// is refused at start; shrinking below it later shows a message until it is
// large enough again.
//
// Environment:
//   ZOL_TERMINAL=none   draw nothing and read no terminal; console output goes
//                       to standard output; keys come only from ZOL_KEYS, and
//                       when they run out the process ends (kbdbios.h)
//   ZOL_KEYS=FILE       a key script (key_script.h) read before the terminal
//
// The terminal is put back (keyboard protocol, keypad, modes, main screen) on
// every way out: TerminalClose, exit(), SIGINT/SIGTERM/SIGHUP/SIGQUIT, and
// SIGSEGV/SIGBUS/SIGFPE/SIGILL/SIGABRT, which then take their course.
#pragma once

namespace platform {

constexpr int kFlushIntervalMs = 30;

// The one call a program makes: sets up display and keyboard as the
// environment says. 0, or non-zero after printing why on standard error (not
// a terminal, terminal too small, unknown terminal type, a bad key script).
int TerminalOpen();
// The same on a given terminal device, whatever ZOL_TERMINAL says (tests and
// benchmarks on a pseudo-terminal).
int TerminalOpenDevice(int in_fd, int out_fd);
// Gives the terminal back; keys stop coming from it. Safe to call twice.
void TerminalClose();

// Draw what changed now.
void TerminalFlush();
// Flush if kFlushIntervalMs have passed since the last one (the tick hook).
void TerminalTick();
// Forget what the terminal shows: the next flush writes every cell.
void TerminalRedraw();

// Display memory is being drawn on a terminal.
bool TerminalShown();
// The terminal reports key presses and releases (kitty keyboard protocol).
bool TerminalKittyKeys();

}  // namespace platform
