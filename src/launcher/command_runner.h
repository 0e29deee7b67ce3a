// Running the command lines that ZOLMAIN.EXE hands over: Shift-JIS DOS lines
// with the DOS built-ins done here ("X:", cd/chdir, del/erase, type, edit,
// command), every other line run as a program from its words, and a line
// with | < > given to /bin/sh with every word quoted. Each command runs in
// the host directory of the DOS current directory.
#pragma once
#include <string>
#include <vector>

#include "launcher/command_words.h"

namespace launcher {

struct RunnerContext {
  std::string program_dir;  // host path of the program directory
  std::string list_file;    // host path of the list's __TEMP__.ZOL, "" when it has none
};

// 0 when the command ran (whatever its exit code), non-zero when it could
// not (a message has been given). The list always goes on.
int RunCommandLine(const std::string& sjis_line, const RunnerContext& ctx);
void RunCommandList(const std::vector<std::string>& lines, const RunnerContext& ctx);

// The user's interactive shell: $SHELL, else /bin/sh.
int RunInteractiveShell();

// Built-ins (builtins.cpp). True when `words` was one; *rc its result.
bool RunBuiltin(const std::vector<Word>& words, const RunnerContext& ctx, int* rc);

}  // namespace launcher
