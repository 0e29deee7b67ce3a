// MainLoop: reads keys and dispatches them to the commands until the quit
// dialog is answered. Every command hands back the next code, which the loop
// dispatches as if it had been typed (keycodes.h).
//
// The file cursor (row and entry, as last noted), the list head and the tree
// pane's saved row are the panel's own (panel/filelist.h, panel/panes.h);
// the rest of the loop's state is here.
#pragma once
#include <cstdint>
#include "commands/macro_list.h"

namespace zol {

// The quit dialog's choices (dialog 0).
constexpr uint8_t kQuitYes = 0;   // quit, back to the start directory
constexpr uint8_t kQuitNo = 1;
constexpr uint8_t kQuitStay = 2;  // quit and stay in the directory shown last

// The previous shift state after the start and after a transfer: no real
// shift state has these bits, so the macro list sees a change.
constexpr uint16_t kShiftUnknown = kShiftRowUnknown;

struct LoopState {
  int16_t activePane;   // 0 tree pane, 1 file pane
  int16_t cursorRow;    // cursor row inside the active pane
  uint16_t shift;       // read with the key being dispatched
  uint16_t prevShift;   // of the previous poll
  int16_t macroCursor;  // 0-25
  // Saved for RETURN by the commands that need a destination.
  int16_t commandPane;
  int16_t savedFileRow, savedFileEntry;
  bool quit;
  uint8_t quitChoice;   // kQuitYes, kQuitStay once quit is set
  bool handedOver;      // a command was handed to the launcher: the run ends
  bool keyRecorded;     // the key being dispatched went into the recording
  // The code being handed back comes from the loop's own re-read (RIGHT after
  // FEh, 25h after a disk error answered abort): it is dispatched through the
  // main table whatever was held with the key that asked for the re-read.
  bool plainNext;
  uint32_t lastSecond, saverDeadline;
  // The file search leaves the name of the chosen hit here; the next redraw
  // puts the file cursor on it and empties it.
  char foundName[13];
};
extern LoopState g_Loop;

enum class LoopEnd { Quit, HandedOver };

// Runs the loop from `firstCode` (kCodeReRead, or kCodeReReadReturn to give
// the file pane the focus after the re-read) with the state g_Loop holds. On Quit,
// g_Loop.quitChoice tells Y from Q.
LoopEnd MainLoop(uint8_t firstCode);

// One step: dispatches `code` read with `shift` through the GRPH, CTRL or
// main table and returns the code that follows (the bell is the caller's).
uint8_t DispatchKey(uint8_t code, uint16_t shift);

// The tables, each returning the next code.
uint8_t MainKey(uint8_t code, uint16_t shift);
uint8_t CtrlKey(uint8_t code, uint16_t shift);
uint8_t MacroKey(uint8_t code, uint16_t shift);

// Waits for a key while keeping the clock and the screen-saver deadline;
// false when the run ended meanwhile (the screen saver was handed over).
bool IdleWait(uint16_t* key, uint16_t* shift);

}  // namespace zol
