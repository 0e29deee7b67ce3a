// The archiver's command line: a command letter, switches, the archive,
// then files (u) or names (x).
#pragma once
#include <string>
#include <vector>

namespace archiver {

struct CommandLine {
  char command = 0;        // 'u', 'x' or 'l'
  bool overwrite = false;  // -f: x replaces files that exist
  std::string archive;     // as given
  std::vector<std::string> rest;
};

// False with *error for a line that names no known command or no archive.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

extern const char kUsage[];

}  // namespace archiver
