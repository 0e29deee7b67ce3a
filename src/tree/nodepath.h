// Paths of tree nodes on the current drive.
#pragma once
#include <cstdint>

namespace zol {

// Room for the deepest path NodePath makes: 20 levels of a backslash and 12 bytes.
constexpr int kNodePathSize = 20 * 13 + 1;

// The absolute path of node k without drive letter: "\" for -1, else a
// backslash before each name from the top ancestor down. Returns its length.
int NodePath(int16_t node, char out[kNodePathSize]);

// MS-DOS change-directory to NodePath(node) on the current drive; 0 on success.
int ChangeToNode(int16_t node);

}  // namespace zol
