// Setting up the machine before the first start of ZOLMAIN.EXE: the shared
// state, the drive table (defaults, ZOL_DRIVES, --drives), the start
// directory (the launcher's working directory seen as a DOS path) and the
// variable ZOL that places the file manager's list file.
#pragma once
#include <string>
#include <vector>

namespace launcher {

// The directory that holds ZOL.EXE, from its path (`self`, through
// /proc/self/exe); "" if unknown.
std::string OwnProgramDir(const std::string& self);

// 0, or -1 with *error (English) when the machine cannot be set up.
int SetUpMachine(const std::string& program_dir, const std::vector<std::string>& drive_options,
                 std::string* error);

// The working directory when the set-up found no DOS path for it (no drive
// holds it, or its path would be too long), else "".
const std::string& StartDirectoryWithoutDosPath();

// Says so when the directory of the tree files cannot be used safely (it is
// then not used).
void CheckWorkDirectories();

// Unless the user has set ZOL: ZOL = the launcher's private per-user
// directory, on a mapped drive (a free drive letter is mapped to it when no
// drive holds it). Without a private directory it says so and sets nothing.
void SetListFileDirectory();

// The host directory of the DOS current directory into `file` (cd on quit):
// its contents are replaced when it is a regular file of this user's (made
// by mktemp), or it is created; a link, a FIFO or a device is refused at
// once. 0 or an errno value (EPERM: refused).
int WriteLastDir(const std::string& file);

}  // namespace launcher
