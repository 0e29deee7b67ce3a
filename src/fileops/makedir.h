// mKdir (K, SHIFT+f5 in the tree pane): a new subdirectory of the directory
// under the tree cursor, its node placed among its siblings as the disk
// orders them.
#pragma once
#include <cstdint>

namespace zol {

// node: the node under the tree cursor (-1 the root), the panel's current
// directory. 0 when cancelled or refused; kCodeReRead when a directory was made.
uint8_t MakeDirectory(int16_t node);

// Where the node of a new directory `name`, child of p, goes: right after
// p when no directory comes before it in the disk's order, else right after
// the subtree of the sibling before it. -1 when that sibling has no node
// (the tree does not match the disk). `before`: the sibling's name, "" for none.
int16_t NewNodePlace(int16_t p, const char* before);

}  // namespace zol
