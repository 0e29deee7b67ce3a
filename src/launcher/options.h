// The launcher's own command line: its options, and the other words (all
// words after "--") naming the start place, which goes
// to ZOLMAIN.EXE as arguments 3 and later (a start drive and directory such
// as "C:\SRC"; a host directory is given as the DOS path that shows it,
// start_place.h).
//
//   --drives=TEXT    drive table entries, as in ZOL_DRIVES (may be repeated)
//   --no-ems         keep the LauncherBlock in conventional memory
//   --lastdir=FILE   on quit, write the last directory (host path) to FILE
//   -h, --help       the usage and the keys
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

// 0, or -1 with *error for an unknown option (any word with a leading dash
// before "--") or a missing value.
int ParseOptions(int argc, char** argv, LauncherOptions* options, std::string* error);
// The usage and the options (after a refused command line).
const char* UsageText();
// The usage, the options and the keys of the file manager (-h, --help).
const char* HelpText();
// The keys of the file manager, with what a terminal without the kitty
// keyboard protocol sends for the PC-98 keys it has not (help_keys.cpp).
const char* KeysText();

}  // namespace launcher
