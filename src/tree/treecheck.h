// The tree follows the disk: a directory made or removed by another program
// since the tree file was written is found without a scan of the drive. The
// reference is the time the tree file was written (for a scan, the time it
// began); a directory whose host change time is not earlier has its
// subdirectories read again, and only those: its subtree changes where
// they did, the rest of the tree stays, and the tree file is saved again
// with the same reference (only a scan moves it on).
#pragma once
#include <cstdint>

namespace zol {

// Checks directory node k (-1 the root) against the disk; true when the
// tree changed (and was saved). A link, a node that cannot be found on the
// disk any more, and one that cannot be read are left as they are: entering
// them tells.
bool CheckTreeNode(int16_t k);

// The root and the directories of the panel's current path, from the top:
// what a start checks (the others are checked when they are entered).
bool CheckTreePath();

// The subdirectories of node k become `names` (in that order; `links` says
// which of them are links): children that stay keep their subtrees, new ones
// come in as leaves while the array has room, the others go with their
// subtrees. True when anything changed.
struct TreeChild {
  const char* name;
  bool link;
};
bool FollowChildren(int16_t k, const TreeChild* children, int count);

}  // namespace zol
