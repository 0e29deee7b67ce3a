// A drive's root work file (\__TREE__.ZOL) is kept out of the user's
// directories: in $XDG_CACHE_HOME/zol/trees/ (else ~/.cache/zol/trees/), one
// file per host root, unless the drive is declared DOS media.
#pragma once
#include <string>
#include <string_view>

namespace platform::dosimpl {

// True for the DOS names that are redirected (upper-case canonical form).
bool IsRootWorkFile(std::string_view canon);
// The host file standing for `canon` of the drive whose real root is `root`.
std::string WorkFileHostPath(const std::string& root, std::string_view canon);
// Creates the directories above a work file (mode 0700). 0 or errno.
int MakeWorkFileDir(const std::string& host_path);

}  // namespace platform::dosimpl
