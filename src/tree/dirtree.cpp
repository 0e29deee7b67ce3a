/*
 * Changes the flat directory array while keeping its parent links right. Parents are stored as
 * array positions, so inserting or removing a node also renumbers the links to nodes that moved,
 * and node indices held elsewhere go stale.
 */
#include "tree/dirtree.h"

#include <cstring>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "platform/memory/memory.h"

namespace zol {

int16_t g_TreeCount;

DirTreeNode* TreeNodes() { return reinterpret_cast<DirTreeNode*>(platform::FarPtr(g_Panel.tree)); }

bool TreeLoaded() { return !(g_TreeCount == 0 && TreeNodes()[0].parent == 0); }

void MarkTreeNotLoaded() {
  g_TreeCount = 0;
  TreeNodes()[0].parent = 0;
}

void MarkEmptyTreeLoaded() {
  if (g_TreeCount == 0) TreeNodes()[0].parent = kRootNode;
}

bool InsertTreeNode(int16_t k, int16_t parent, const char* name) {
  if (g_TreeCount >= Cfg().TreeMax || k < 0 || k > g_TreeCount || parent >= k) return false;
  DirTreeNode* nodes = TreeNodes();
  std::memmove(nodes + k + 1, nodes + k, sizeof(DirTreeNode) * size_t(g_TreeCount - k));
  // The count is not raised yet, so the last moved node sits at g_TreeCount itself. Inserting at 2
  // turns parent 2 into 3 and leaves parent 1 alone.
  for (int16_t i = int16_t(k + 1); i <= g_TreeCount; ++i)
    if (nodes[i].parent >= k) ++nodes[i].parent;
  DirTreeNode& n = nodes[k];
  std::memset(&n, 0, sizeof n);
  n.parent = parent;
  std::memcpy(n.name, name, strnlen(name, sizeof n.name - 1));
  ++g_TreeCount;
  return true;
}

int16_t SqueezeRemovedNodes() {
  DirTreeNode* nodes = TreeNodes();
  int16_t removed = 0;
  // Going downwards, marked children are gone before their parent. The whole subtree must be
  // marked, or a surviving child would be linked to k - 1.
  for (int16_t k = int16_t(g_TreeCount - 1); k >= 0; --k) {
    if (nodes[k].parent != kRemovedNode) continue;
    std::memmove(nodes + k, nodes + k + 1, sizeof(DirTreeNode) * size_t(g_TreeCount - k - 1));
    --g_TreeCount;
    for (int16_t i = k; i < g_TreeCount; ++i)
      if (nodes[i].parent >= k) --nodes[i].parent;
    ++removed;
  }
  return removed;
}

int16_t SubtreeEnd(int16_t k) {
  const DirTreeNode* nodes = TreeNodes();
  int16_t i = int16_t(k + 1);
  while (i < g_TreeCount && nodes[i].parent > nodes[k].parent) ++i;
  return i;
}

}  // namespace zol
