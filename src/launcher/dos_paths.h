// The launcher's side of the DOS machine: the current directory as a DOS and
// a host path, and the host form of the words of a command line.
#pragma once
#include <string>
#include <vector>

#include "launcher/command_words.h"

namespace launcher {

// "X:\DIR" of the current drive (Shift-JIS). 0 or a DOS error code.
int CurrentDosDir(std::string* dos);
// Its host directory. 0 or a DOS error code.
int CurrentHostDir(std::string* host);
// chdir into the host directory of the DOS current directory. 0, or -1 with
// a message given.
int EnterCurrentDir();

// The host arguments of one word of a command line: a DOS path becomes the
// host path it names (long names behind aliases), a wildcard becomes the
// matching entries, the name of an entry of the current directory becomes
// its host name; every other word is only converted to UTF-8.
std::vector<std::string> HostArguments(const Word& word);

// Like HostArguments for a file argument that may not exist yet (edit, the
// targets of redirection): always one host path.
std::string HostFileArgument(const Word& word);

}  // namespace launcher
