// The browser's steps and keys for the main loop: re-reading and redrawing
// both panes, moving the focus, and the keys that move cursors, mark files
// and walk the tree. Each takes the active pane and the cursor row as the
// main loop holds them and returns the next key code (kCodeWait, kCodeBell,
// kCodeRedraw, kCodeReReadReturn/kCodeReRead, or a key to dispatch).
#pragma once
#include <cstdint>

#include "core/keycodes.h"

namespace zol {

// kCodeReReadReturn, kCodeReRead: read the directory, load (or scan) the tree, show it, restore
// the marks, sort, and go on with the redraw. A directory missing from the
// tree is rescanned once; if it is still missing, the cursor goes to its
// nearest ancestor in the tree instead of scanning again.
// searchName: the file search's name buffer (may be null), emptied once used.
uint8_t ReReadPanels(uint8_t code, int16_t* activePane, int16_t* cursorRow, char* searchName = nullptr);

// kCodeRedraw (and the end of the re-read): the file pane around the file
// cursor, the cursor bar of the active pane. RIGHT when `code` is
// kCodeReReadReturn, else kCodeWait.
uint8_t RedrawPanels(uint8_t code, int16_t activePane, int16_t* cursorRow, char* searchName = nullptr);

// RIGHT in the tree pane (file list not empty, nothing pending) and LEFT in
// the file pane. Both return 00h.
uint8_t FocusToFilePane(int16_t* activePane, int16_t* cursorRow);
uint8_t FocusToTreePane(int16_t* activePane, int16_t* cursorRow);

// The cursor file's name on the path line (file pane active).
void ShowCursorFileName(int16_t cursorRow);
// The file cursor as last noted, from the file pane's cursor row.
void NoteFileCursor(int16_t activePane, int16_t cursorRow);

// UP, DOWN, ROLL UP, ROLL DOWN without CTRL (shift: the shift state).
uint8_t CursorMovementKey(int16_t activePane, int16_t* cursorRow, uint8_t key, uint16_t shift);
// SPACE: toggle the cursor file's mark, then DOWN (3Dh). Tree pane: 00h.
uint8_t SpaceKey(int16_t activePane, int16_t cursorRow);
// HOME/CLR: MarkAllToggle; a pending operation ends with its last mark.
uint8_t HomeClrKey(int16_t activePane, int16_t cursorRow);
// CTRL+R: reverse every mark of the directory (file pane); FDh.
uint8_t ReverseMarksKey(int16_t activePane, int16_t cursorRow);
// YEN (the backslash key): to the root of the current drive.
uint8_t RootKey(int16_t activePane);
// T, SHIFT+f1: rescan and save the tree after asking.
uint8_t TreeRescanKey(int16_t activePane);
// SHIFT+V: the narrow tree pane on or off.
uint8_t NarrowTreeKey(int16_t activePane);

// CTRL keys. Tree search with S, ^, YEN (ask, dialog 29) and ROLL UP/DOWN
// (search again): F0h in the file pane or when nothing is found.
uint8_t TreeSearchKey(int16_t activePane, int16_t cursorRow, uint8_t key);
// CTRL+LEFT (parent), CTRL+RIGHT (next line of the tree), CTRL+UP/DOWN
// (previous or next sibling): tree pane only.
uint8_t TreeWalkKey(int16_t activePane, int16_t cursorRow, uint8_t key);
// CTRL+T, CTRL+B: first or last entry (file pane), root or last node (tree pane).
uint8_t TopBottomKey(int16_t activePane, int16_t cursorRow, uint8_t key);

// The text CTRL+ROLL UP/DOWN search with (what dialog 29 last gave).
const char* TreeSearchText();

}  // namespace zol
