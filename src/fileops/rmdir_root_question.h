// The question asked once more before rmDir empties a whole drive: it names
// the host directory behind the drive's root.
#pragma once

namespace zol {

// True when the user answered Y; N, ESC (and the default) keep everything.
bool ConfirmDriveRootRemoval(int drive /* 0 = A */);

}  // namespace zol
