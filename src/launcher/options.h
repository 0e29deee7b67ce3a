// The launcher's own command line. Its options come first; everything from
// the first other word on (or after "--") goes to ZOLMAIN.EXE as arguments 3
// and later (a start drive and directory such as "C:\SRC"; a host path with
// a '/' is given as the DOS path that shows it).
//
//   --drives=TEXT    drive table entries, as in ZOL_DRIVES (may be repeated)
//   --no-ems         keep the LauncherBlock in conventional memory
//   --lastdir=FILE   on quit, write the last directory (host path) to FILE
//   --help
#pragma once
#include <string>
#include <vector>

namespace launcher {

struct LauncherOptions {
  std::vector<std::string> drives;
  bool no_ems = false;
  std::string lastdir;  // empty: ZOL_LASTDIR, or nothing
  bool help = false;
  std::vector<std::string> zolmain_args;
};

// 0, or -1 with *error for an unknown option or a missing value.
int ParseOptions(int argc, char** argv, LauncherOptions* options, std::string* error);
const char* UsageText();

}  // namespace launcher
