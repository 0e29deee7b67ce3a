// Cpydir (SHIFT+C, SHIFT+f3 in the tree pane): the files of the directory
// under the tree cursor, and as the switches say of its subtree, copied into
// the directory the user goes to, in two stages with the drive selection
// between them. What is copied is fixed when the command starts: a copy into
// the source's own subtree ends with the directories listed then. The list
// never holds a symbolic link or a directory on another file system.
#pragma once
#include <cstdint>

namespace zol {

// node: the node under the tree cursor (-1 the root). 25h (the drive
// selection) when set up, kCodeWait when refused at the marks question or
// for a list too long, kCodeReRead when the switches were left with ESC,
// the bell when the cursor is not on the panel's directory or on a link.
uint8_t PrepareDirCopy(int16_t node);

// RETURN in the destination: the listed directories copied into
// `destination`. kCodeReRead from the tree pane, kCodeReReadReturn from the
// file pane.
uint8_t CopyDirectories(int16_t pane, const char* destination);

}  // namespace zol
