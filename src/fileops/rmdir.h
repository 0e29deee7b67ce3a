// rmDir (SHIFT+D, SHIFT+DEL, SHIFT+f4 in the tree pane): the files, and as
// the switches say the directories, of the directory under the tree cursor
// and of its subtree, children before their parents. The work never leaves
// the directory it started from: a symbolic link is removed as itself and
// never entered, a directory on another file system is never entered.
#pragma once
#include <cstdint>

namespace zol {

// node: the node under the tree cursor (-1 the root). 0 when cancelled;
// kCodeReRead when done (or stopped by an abort, the tree then showing
// what went).
uint8_t RemoveDirectories(int16_t node);

}  // namespace zol
