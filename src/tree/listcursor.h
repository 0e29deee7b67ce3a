// Moving the cursor of a list pane (tree, file list, search list), scrolling
// the pane when the cursor would leave it.
#pragma once
#include <cstdint>

#include "core/keycodes.h"

namespace zol {

// Returned after a failed change of directory in the tree pane (the tree was
// rescanned and saved; everything must be drawn anew).
constexpr int16_t kCursorTreeFailed = int16_t(0x8000);

// The keys: ROLL UP and DOWN (forward), ROLL DOWN and UP (backward).
// Rows moved or scrolled (0 when nothing changed). In the tree pane the node
// under the cursor becomes the current directory, and when the directory
// changed the file list is read, its marks restored, sorted and drawn.
int16_t MoveListCursor(int16_t pane, int16_t* row, uint8_t key, int16_t steps);

// After the tree cursor moved: make the node under it current and show its
// files when the directory changed. False when the node cannot be entered.
bool FollowTreeCursor(int16_t row);

}  // namespace zol
