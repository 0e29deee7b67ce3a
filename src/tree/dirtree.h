// The DirTree: the directories of the current drive as one flat pre-order
// array of 16-byte nodes (the same bytes in memory and in the tree file).
// The root itself is no node; it is index -1 everywhere.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zol {

constexpr int16_t kRootNode = -1;
constexpr int16_t kRemovedNode = -2;  // parent value of a node about to be squeezed out

struct DirTreeNode {
  int16_t parent;  // index of the parent node, -1 for a directory in the root
  char name[13];   // 8.3 name, NUL-terminated; zeros after the terminator in new nodes
  uint8_t unused;
};
static_assert(sizeof(DirTreeNode) == 16);
static_assert(offsetof(DirTreeNode, parent) == 0);
static_assert(offsetof(DirTreeNode, name) == 2);

// The node count; the array is g_Panel.tree with TreeMax records.
extern int16_t g_TreeCount;

DirTreeNode* TreeNodes();
inline DirTreeNode& NodeAt(int16_t i) { return TreeNodes()[i]; }

// Not loaded: count 0 together with a parent word 0 in node 0.
bool TreeLoaded();
void MarkTreeNotLoaded();
// An empty tree that was read or scanned: node 0's parent word becomes -1,
// so that it counts as loaded.
void MarkEmptyTreeLoaded();

// True when nodes 0 .. count - 1 keep the invariants a tree must have to be
// walked safely: every parent index is -1 or below its own index, and every
// name is terminated inside its field, not empty, and one directory name (no
// '\', '/', ':', wildcard or lead byte outside a double-byte character, not
// "." or ".."), so that the path made of a node's names leads to that node.
bool TreeIsSound(const DirTreeNode* nodes, int16_t count);

// Directory commands' changes. Insert a node at k (nodes k.. move up, their
// parent indices >= k follow); false when the array is full or k is out of range.
bool InsertTreeNode(int16_t k, int16_t parent, const char* name);
// Squeeze out every node whose parent is kRemovedNode, from the highest
// index down; returns how many went.
int16_t SqueezeRemovedNodes();

// The index after the subtree of node k (the first later node whose parent
// index is at most that of k).
int16_t SubtreeEnd(int16_t k);

}  // namespace zol
