// Setting up the machine before the first start of ZOLMAIN.EXE: the shared
// state, the drive table (defaults, ZOL_DRIVES, --drives), the start
// directory (the launcher's working directory seen as a DOS path) and the
// variable ZOL that places the file manager's list file.
#pragma once
#include <string>
#include <vector>

namespace launcher {

// The directory that holds ZOL.EXE (through /proc/self/exe); "" if unknown.
std::string OwnProgramDir();

// 0, or -1 with *error (English) when the machine cannot be set up.
int SetUpMachine(const std::string& program_dir, const std::vector<std::string>& drive_options,
                 std::string* error);

// Unless the user has set ZOL: ZOL = the launcher's private per-user
// directory, on a mapped drive (a free drive letter is mapped to it when no
// drive holds it). Nothing happens when no private directory can be made.
void SetListFileDirectory();

// The host directory of the DOS current directory into `file` (cd on quit).
// The file is replaced, never followed when it is a link. 0 or -1.
int WriteLastDir(const std::string& file);

}  // namespace launcher
