#include "tree/treeview.h"

#include <cstring>
#include <string_view>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "panel/panes.h"
#include "panel/textformat.h"
#include "panel/view.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"
#include "tree/dirtree.h"

namespace zol {

namespace {

constexpr char kContinuing[] = "\x86\xA4  ";
constexpr char kBlank[] = "    ";
constexpr char kMiddle[] = "\x86\xBE\x86\xA2";
constexpr char kLast[] = "\x86\xB6\x86\xA2";
constexpr int kMaxPieces = 10;

// Whether a child of dir comes after the node `after` of its subtree. In the
// pre-order the subtree ends at the first node whose parent comes before dir,
// and the root's last child is found from the end: a line of a tree of
// thousands of directories looks at its own branch, not at the rest.
bool HasLaterChild(int16_t after, int16_t dir) {
  const DirTreeNode* nodes = TreeNodes();
  if (dir == kRootNode) {
    for (int16_t j = int16_t(g_TreeCount - 1); j > after; --j)
      if (nodes[j].parent == kRootNode) return true;
    return false;
  }
  for (int16_t j = int16_t(after + 1); j < g_TreeCount && nodes[j].parent >= dir; ++j)
    if (nodes[j].parent == dir) return true;
  return false;
}

// The longest prefix of at most `limit` bytes that ends on a character boundary.
size_t CutOnCharacter(const char* text, size_t limit) {
  size_t i = 0;
  while (text[i]) {
    size_t n = platform::SjisCharLen(text, i);
    if (i + n > limit) break;
    i += n;
  }
  return i;
}

}  // namespace

void TreeLineText(int16_t node, char* out, int16_t split, uint16_t view) {
  if (node < 0 || node >= g_TreeCount) {
    std::memcpy(out, g_Panel.currentPath, 3);
    out[3] = 0;
  } else {
    // Ancestors from the parent up to the root (-1): level L = ancestors[L].
    int16_t ancestors[24];
    int levels = 0;
    for (int16_t a = NodeAt(node).parent;; a = NodeAt(a).parent) {
      ancestors[levels++] = a;
      if (a < 0 || levels == 24) break;
    }
    std::string_view name(NodeAt(node).name, strnlen(NodeAt(node).name, 12));
    char text[96];
    size_t len = 0;
    for (int L = levels - 1; L >= 1 && len < 4 * kMaxPieces; --L) {
      std::memcpy(text + len, HasLaterChild(node, ancestors[L]) ? kContinuing : kBlank, 4);
      len += 4;
    }
    std::memcpy(text + len, HasLaterChild(node, ancestors[0]) ? kMiddle : kLast, 4);
    len += 4;
    std::memcpy(text + len, name.data(), name.size());
    len += name.size();
    text[len] = 0;
    size_t cut = CutOnCharacter(text, size_t(39 - split));
    std::memcpy(out, text, cut);
    out[cut] = 0;
  }
  if (view & kViewLowerCase) LowerAsciiSjis(out);
}

namespace {

void DrawTreeLineAs(int16_t row, int16_t node, uint16_t view) {
  char text[64];
  TreeLineText(node, text, g_Panel.split, view);
  PutTextAttr(1, int16_t(row + 2), text, Cfg().Colors[Color_Tree]);
}

}  // namespace

void DrawTreeLine(int16_t row, int16_t node) { DrawTreeLineAs(row, node, ViewOptions()); }

int16_t FindPathNode(const char* path, int16_t* nearest) {
  int16_t parent = kRootNode;
  if (nearest) *nearest = kRootNode;
  if (std::strlen(path) <= 3) return kRootNode;
  const char* rest = path + 3;  // after "X:\"
  const DirTreeNode* nodes = TreeNodes();
  for (int16_t i = 0; i < g_TreeCount; ++i) {
    if (nodes[i].parent != parent) continue;
    size_t len = strnlen(nodes[i].name, 12);
    if (len == 0 || std::strncmp(rest, nodes[i].name, len) != 0) continue;
    if (rest[len] == 0) return i;
    if (rest[len] != '\\') continue;
    parent = i;
    if (nearest) *nearest = i;
    rest += len + 1;
  }
  return kNotInTree;
}

void PlaceTreeWindow(int16_t n, int16_t h, int16_t* top, int16_t* row) {
  const int16_t saved = g_Panel.savedTreeTop;
  if (saved != kNoSavedTop && saved <= n && n < saved + h) {
    *top = saved;
  } else if (n < h - 1) {
    *top = -1;
  } else {
    *top = int16_t(n - h / 2);
    if (*top + h >= g_TreeCount) *top = int16_t(g_TreeCount - h);
  }
  *row = int16_t(n - *top);
}

namespace {

bool g_CursorOffPanelDir = false;

int16_t DrawTreeOver(int16_t n) {
  int16_t h = g_Panel.treeHeight;
  int16_t top = -1, row = 0;
  PlaceTreeWindow(n, h, &top, &row);
  g_Panel.treeTop = top;
  g_Panel.savedTreeTop = kNoSavedTop;
  ShowStatus(kTreePane, 0);
  // The options are read once for the pane: each read maps the launcher's page.
  const uint16_t view = ViewOptions();
  for (int16_t r = 0; r < h && top + r < g_TreeCount; ++r) DrawTreeLineAs(r, int16_t(top + r), view);
  return row;
}

}  // namespace

int16_t ShowTree() {
  int16_t n = FindPathNode(g_Panel.currentPath);
  if (n == kNotInTree) return -1;
  g_CursorOffPanelDir = false;
  return DrawTreeOver(n);
}

int16_t ShowTreeNearest() {
  int16_t nearest = kRootNode;
  int16_t n = FindPathNode(g_Panel.currentPath, &nearest);
  g_CursorOffPanelDir = n == kNotInTree;
  return DrawTreeOver(g_CursorOffPanelDir ? nearest : n);
}

bool TreeCursorOnPanelDir() { return !g_CursorOffPanelDir; }
void TreeCursorFollowsPanel() { g_CursorOffPanelDir = false; }

}  // namespace zol
