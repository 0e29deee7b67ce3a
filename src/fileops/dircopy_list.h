// The DirCopyList: the source directories of a pending directory copy, kept
// in the LauncherBlock past its fields (and past the saved screen with
// TextBackup) between the two stages of Cpydir. Each path ends with a NUL,
// the list with an empty string.
#pragma once
#include <string>
#include <vector>

namespace zol {

// False, with nothing written, when the paths and the list's end do not fit
// into the free part of the block.
bool StoreDirCopyList(const std::vector<std::string>& paths);

// The list as it was stored; it is read once, and emptied as it is read.
std::vector<std::string> TakeDirCopyList();

}  // namespace zol
