// The recursive scan of a drive's directories into the DirTree.
#pragma once
#include <cstdint>

namespace zol {

// Levels below the root that the scan records; deeper directories are missing
// from the tree (and the panel's path is set back to the drive's root).
constexpr int kScanLevels = 17;

// Scans the current directory, which is the directory of node `parent`,
// writing nodes from *count on (never beyond TreeMax: a full array ends the
// whole scan) and descending into each. `text` (65 bytes) receives the
// directory shown on the progress line.
void ScanTree(int16_t* count, int16_t parent, char* text);

// True when the last scan stopped because the array was full.
bool ScanWasCut();

}  // namespace zol
