// The tree pane: one row of the tree with its connectors, and the window
// placed over the panel's current directory.
#pragma once
#include <cstdint>

namespace zol {

constexpr int16_t kNoSavedTop = int16_t(0x8000);

// Builds the text of a tree row (root: "A:\"), cut to 39 - split bytes (never
// through a double-byte character), lower-cased with view bit 5.
void TreeLineText(int16_t node, char* out, int16_t split, uint16_t view);
// Draws node (-1 the root) on a row of the tree pane with Color_Tree.
void DrawTreeLine(int16_t row, int16_t node);

// The node of the panel's current directory; -1 for a drive root; -2 when
// the path is not in the tree (*nearest then gets its deepest ancestor that
// is, -1 for none).
constexpr int16_t kNotInTree = -2;
int16_t FindPathNode(const char* path, int16_t* nearest = nullptr);

// Places the window over the current directory's node and draws the pane.
// Returns the cursor row, or -1 when the directory is not in the tree.
int16_t ShowTree();
// As ShowTree, but a directory missing from the tree puts the cursor on its
// nearest ancestor in it: never -1.
int16_t ShowTreeNearest();

// Whether the tree cursor stands on the panel's current directory. It does
// not after ShowTreeNearest put it on an ancestor of a directory the tree
// lacks (deeper than the scan goes, or below a link); it does again once
// the tree is drawn over a directory it holds or the cursor moves (which
// changes the panel to the node under it). While it does not, every command
// that acts on the directory under the tree cursor (mKdir, rmDir, Cpydir,
// rename in the tree pane) must refuse with the bell: the node under the
// cursor is another directory than the one the panel shows.
bool TreeCursorOnPanelDir();
// The tree cursor is on the node of the panel's directory (the cursor moved there).
void TreeCursorFollowsPanel();

// Window placement over node n for a pane of h rows (top and row out).
void PlaceTreeWindow(int16_t n, int16_t h, int16_t* top, int16_t* row);

}  // namespace zol
