// The terminal's screen: terminfo (of ncursesw) describes the terminal, and
// this takes it over; the cells (as cell_glyphs.h renders them) are written
// by our own writer (cell_writer.h), only what changed since the last update,
// colours as a foreground on black (the bright variants where the terminal
// has sixteen colours, as the machine's colours are full intensity). No
// curses screen is made: it would keep three copies of the whole terminal.
#pragma once
#include <string>

#include "platform/terminal/cell_glyphs.h"

namespace platform {

// Takes over the terminal on out_fd (input from in_fd): alternate screen, raw
// mode, no echo, application keypad, cursor hidden. false with *error set
// when the terminal type is unknown.
bool ScreenOpen(int in_fd, int out_fd, std::string* error);
// Gives the terminal back as it was.
void ScreenClose();
bool ScreenIsOpen();

// Terminal size changed: everything is drawn again at the new size.
void ScreenResize(int rows, int cols);
// Forget what the terminal shows, so that the next draw writes every cell.
void ScreenInvalidate();
// After the program was stopped with the terminal given back: its modes,
// the alternate screen and the keypad mode again, everything redrawn.
void ScreenResume();

// The terminal has left and right margins (it said so when asked): blocks
// that move beside a pane that stays are moved by the terminal from now on.
// false when it cannot set a scroll region either.
bool ScreenUseMargins();

// Draw `rows` rows of 80 cells, writing only cells that differ from what
// was drawn before (sent by ScreenUpdate). With `changed` (a flag per row),
// only the rows flagged hold other cells than the last call gave.
void ScreenDrawCells(const TermCell* cells, int rows, const bool* changed = nullptr);
// Instead of the cells: a message that the terminal is smaller than needed.
void ScreenDrawTooSmall(int rows, int cols, int need_rows, int need_cols);
void ScreenSetCursor(bool shown, int x, int y);
void ScreenBell();
// Send what was drawn to the terminal.
void ScreenUpdate();

// Bytes that put the terminal back into its normal modes (keypad, attributes,
// cursor, main screen): written by the signal handlers, which cannot build
// them.
std::string ScreenRestoreBytes();

}  // namespace platform
