// The tree file of a drive (\__TREE__.ZOL in its root, or TreePath + volume
// label for the drives TreeDrive selects), loading it, and rebuilding the
// tree by a scan. The file is the nodes in array order and the end mark 00h 00h.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zol {

struct DirTreeNode;

constexpr int kTreeFilePathSize = 80;  // TreePath (64) + a label (12) + NUL
inline constexpr char kRootTreeFile[] = "\\__TREE__.ZOL";

// Writes the tree file name of the current drive; 1 when that file exists.
int TreeFilePath(char out[kTreeFilePathSize]);

// LoadTree results.
constexpr int kTreeLoaded = 0;     // read from the file, or scanned
constexpr int kTreeOpenFailed = 1; // a tree file exists but does not open

// The nodes a tree file gives once its first `size` bytes (at most capacity
// nodes' worth) are in nodes[]: its whole 16-byte records (the end mark and
// a cut record end them), or -1 when they are not a sound tree (TreeIsSound).
// Needs nothing but the bytes, so that it can be tried on any file.
int16_t TreeFileNodeCount(const DirTreeNode* nodes, size_t size, int16_t capacity);

// Reads the tree file; without one (or with one whose nodes are not a sound
// tree) the drive is scanned without saving.
int LoadTree();

// RebuildTree modes.
constexpr int16_t kRebuildAsk = 0;       // confirm, scan, save
constexpr int16_t kRebuildForced = 1;    // scan, save
constexpr int16_t kRebuildSaveOnly = 2;  // save
constexpr int16_t kRebuildScanOnly = 3;  // scan

// 0 when the user refused; otherwise -1 (active pane 0) or -2 (file pane).
int16_t RebuildTree(int16_t activePane, int16_t mode);

// Writes the tree in memory to its file; 0, or -1 when it could not be
// written whole (the incomplete file is deleted).
int SaveTree();

// True when the last scan was made while the panel stood in this path: a
// directory still missing from the tree after it is deeper than the scan
// goes, below a link, or unreadable, and scanning again would not help (the
// scan always keeps the panel's path, however many directories it meets).
bool TreeScannedFor(const char* path);
void ForgetTreeScan();

}  // namespace zol
