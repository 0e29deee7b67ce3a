// The names the host really gives what the services show under 8.3 names,
// for showing them to the user (the 8.3 names are what everything is named by).
#pragma once
#include <string>
#include <vector>

namespace platform {

// For each component of a DOS path below its drive's root (a directory, or
// an entry in one, as 3Bh and 4Eh take them), its host name in Shift-JIS
// where that says more than the 8.3 name (the long name behind an alias);
// empty where the 8.3 name is the host name in another case, or where the
// host name has no Shift-JIS form. 0, or an MS-DOS error code.
int DosLongNames(const char* dos_path, std::vector<std::string>* names);

}  // namespace platform
