#include "tree/treecheck.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "panel/marks.h"
#include "platform/dos/dos_walk.h"
#include "platform/sjis/sjis.h"
#include "tree/dirtree.h"
#include "tree/nodepath.h"
#include "tree/treefile.h"
#include "tree/treeview.h"

namespace zol {

namespace {

// The directory compared with the tree last, and its change stamp then.
platform::DosWalkDir g_LastDir;
int64_t g_LastStamp = 0;

bool SameName(const DirTreeNode& n, const char* name) { return std::strncmp(n.name, name, sizeof n.name - 1) == 0; }

bool ChildrenAre(int16_t k, const TreeChild* children, int count) {
  int seen = 0;
  const int16_t end = k == kRootNode ? g_TreeCount : SubtreeEnd(k);
  for (int16_t i = int16_t(k + 1); i < end; ++i) {
    if (NodeAt(i).parent != k) continue;
    if (seen == count || !SameName(NodeAt(i), children[seen].name) || NodeIsLink(i) != children[seen].link)
      return false;
    ++seen;
  }
  return seen == count;
}

bool CheckWithoutSaving(int16_t k) {
  if (NodeIsLink(k)) return false;
  char dos[kNodePathSize + 2];
  dos[0] = g_Panel.currentPath[0];
  dos[1] = ':';
  NodePath(k, dos + 2);
  platform::DosWalkDir dir;
  int64_t stamp = 0;
  if (platform::DosWalkStart(dos, &dir) != 0 || platform::DosWalkChangeStamp(dir, &stamp) != 0) return false;
  if (stamp < TreeReference()) return false;
  // The same directory unchanged since it was compared last (a start checks
  // the panel's directory, and its first re-read does again).
  if (dir.drive == g_LastDir.drive && dir.where == g_LastDir.where && stamp == g_LastStamp) return false;
  std::vector<platform::DosSubdir> kids;
  platform::DosDirFacts facts;
  if (platform::DosWalkList(dir, &kids, &facts) != 0 || facts.kernel_fs) return false;
  g_LastDir = dir;
  g_LastStamp = facts.change;
  std::vector<TreeChild> children;
  children.reserve(kids.size());
  for (const platform::DosSubdir& s : kids) children.push_back({s.name, s.link});
  return FollowChildren(k, children.data(), int(children.size()));
}

}  // namespace

bool FollowChildren(int16_t k, const TreeChild* children, int count) {
  if (ChildrenAre(k, children, count)) return false;
  DirTreeNode* nodes = TreeNodes();
  const int16_t n = g_TreeCount;
  const int16_t begin = int16_t(k + 1);
  const int16_t end = k == kRootNode ? n : SubtreeEnd(k);

  // Which old child each new one is (the same name, and a link still or
  // still not), so that the room left for new ones is known first.
  std::vector<int16_t> old(size_t(count), kRemovedNode);
  std::vector<bool> taken(size_t(n), false);
  int kept = n;
  for (int16_t i = begin; i < end; ++i) {
    if (nodes[i].parent != k) continue;
    int match = -1;
    for (int c = 0; c < count && match < 0; ++c)
      if (old[size_t(c)] == kRemovedNode && SameName(nodes[i], children[c].name) &&
          NodeIsLink(i) == children[c].link)
        match = c;
    if (match >= 0) {
      old[size_t(match)] = i;
      taken[size_t(i)] = true;
    } else {
      kept -= SubtreeEnd(i) - i;
    }
  }
  int room = Cfg().TreeMax - kept;

  std::vector<DirTreeNode> out;
  out.reserve(size_t(n) + size_t(count));
  std::vector<int16_t> moved(size_t(n), kRemovedNode);
  for (int16_t i = 0; i < begin; ++i) {
    out.push_back(nodes[i]);
    moved[size_t(i)] = i;
  }
  for (int c = 0; c < count; ++c) {
    const int16_t o = old[size_t(c)];
    if (o == kRemovedNode) {
      if (room <= 0) continue;
      --room;
      DirTreeNode node{};
      node.parent = k;
      std::memcpy(node.name, children[c].name, strnlen(children[c].name, sizeof node.name - 1));
      node.flags = children[c].link ? kNodeLink : 0;
      out.push_back(node);
      continue;
    }
    for (int16_t j = o, stop = SubtreeEnd(o); j < stop; ++j) {
      DirTreeNode node = nodes[j];
      node.parent = node.parent == k ? k : moved[size_t(node.parent)];
      moved[size_t(j)] = int16_t(out.size());
      out.push_back(node);
    }
  }
  for (int16_t i = end; i < n; ++i) {
    DirTreeNode node = nodes[i];
    if (node.parent >= end) node.parent = moved[size_t(node.parent)];
    out.push_back(node);
    moved[size_t(i)] = int16_t(out.size() - 1);
  }
  // A full tree that had no room for the newcomers is as it was: not a
  // change (it would be saved again at every start).
  if (out.size() == size_t(n) && std::memcmp(out.data(), nodes, sizeof(DirTreeNode) * out.size()) == 0) return false;
  if (!out.empty()) std::memcpy(nodes, out.data(), sizeof(DirTreeNode) * out.size());
  g_TreeCount = int16_t(out.size());
  RenumberMarkNodes(CurrentMarkDrive(), moved.data(), n);
  MarkEmptyTreeLoaded();
  return true;
}

bool CheckTreeNode(int16_t k) {
  if (!CheckWithoutSaving(k)) return false;
  SaveTree();
  return true;
}

bool CheckTreePath() {
  g_LastDir = platform::DosWalkDir{};  // a tree just loaded has compared nothing yet
  bool changed = CheckWithoutSaving(kRootNode);
  // Each directory of the path after its parent was checked, so that one
  // made since is already in the tree when it is looked for.
  const char* path = g_Panel.currentPath;
  const size_t len = strnlen(path, kPathSize - 1);
  for (size_t i = 3; i <= len; ++i) {
    if (i < len && path[i] != '\\') {
      if (platform::IsSjisLeadStrict(uint8_t(path[i]))) ++i;  // a trail byte is never a separator
      continue;
    }
    char upTo[kPathSize];
    std::snprintf(upTo, sizeof upTo, "%.*s", int(i), path);
    const int16_t node = FindPathNode(upTo);
    if (node < 0) break;
    changed |= CheckWithoutSaving(node);
  }
  if (changed) SaveTree();
  return changed;
}

}  // namespace zol
