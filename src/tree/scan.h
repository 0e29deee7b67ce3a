// The scan of a drive's directories into the DirTree.
#pragma once
#include <cstdint>

namespace zol {

// Levels below the root that the scan records; deeper directories are missing
// from the tree (and the panel's path is set back to the drive's root when
// the scan records a directory on the last level).
constexpr int kScanLevels = 17;

// Scans the current drive from its root into nodes 0 .. *count - 1, in
// pre-order with siblings in the order of the directory search. Each
// directory is read at most once, level by level from the root.
//
// When the drive holds more directories than TreeMax, the tree holds a
// choice of them: the directories on the panel's current path always, then
// level by level from the root, on each level the plain directories before
// the hidden ones (a directory below a hidden one counts as hidden), each
// group in the order found. Once the array is full, only the directory on
// the panel's path is read further.
//
// Directories on the kernel's virtual file systems (proc, sysfs, devtmpfs,
// cgroup ...) become leaves: their contents are never read. A directory
// that cannot be entered is left out. `text` (65 bytes) receives the
// directory shown on the progress line.
void ScanTree(int16_t* count, char* text);

// True when the last scan met more directories than the tree could hold.
bool ScanWasCut();

}  // namespace zol
