// The pieces of the main loop's commands, shared by its files.
#pragma once
#include <cstdint>

namespace zol {

// --- where the cursor stands (mainloop_panes.cpp); the panes themselves
// are drawn and moved by the browser's steps (tree/browse.h) ---
// The file-list entry on the cursor row of the file pane; the file cursor
// entry while the tree pane is active.
int16_t CursorEntry();
// The tree node under the tree cursor (tree top + cursor row; -1 the root).
int16_t NodeUnderCursor();
// While the file pane is active: file cursor row = cursor row, file cursor
// entry = the entry shown on it.
void NoteFileCursor();
// The active pane and the file cursor, for RETURN to carry a pending copy out.
void SaveForReturn();

// --- re-reading the directory, FEh and FFh (mainloop_reread.cpp) ---
uint8_t Reread(uint8_t code);

// --- the quick viewer's window follows the focus (mainloop_quickview.cpp) ---
// RIGHT and LEFT: the focus changes, the window opened over the tree pane
// when the file pane takes the focus with quick view on, closed when the
// tree pane takes it back.
uint8_t FocusRight();
uint8_t FocusLeft();
// CTRL+V: quick view on or off; in the file pane the window follows. F0h.
uint8_t ToggleQuickView();
// FEh and FFh: the re-read redraws the tree pane under the window, so the
// window closes first and opens again when the file pane keeps the focus.
uint8_t RereadWithViewer(uint8_t code);

// --- the quit and clear-marks questions (mainloop_quit.cpp) ---
uint8_t QuitOrClearMarks(uint16_t shift);

// --- the key recorder (mainloop_recorder.cpp) ---
uint8_t AtMarkKey();
uint8_t UnderscoreKey();

// --- RETURN and the drive selection (mainloop_return.cpp) ---
uint8_t ReturnKey();
uint8_t DriveSelection();
// A command setting as a terminated text: a slot of `slot` bytes may be
// filled to its end without a terminator.
void SettingText(char* out, int size, const char* setting, int slot);

// --- the hand-over from the loop (mainloop_handover.cpp) ---
// HandOver with the active pane and the cursor row; when it has handed the
// command over the run ends (LoopState::handedOver). The next code: wait.
uint8_t HandOverFromLoop(int16_t action, const char* text);
// A command setting (`slot` bytes, maybe without a terminator) handed over.
uint8_t HandOverSetting(int16_t action, const char* setting, int slot);

// The macro of index n handed over from the loop; nothing for an undefined one.
uint8_t MacroFromLoop(int16_t n);

}  // namespace zol
