// Running one program from an argument list: no shell ever sees the words.
#pragma once
#include <string>
#include <vector>

namespace launcher {

struct ProgramRun {
  bool started = false;
  int error = 0;   // errno when it could not be started
  int status = 0;  // wait status when it ran
};

// Run `path` (a host path) with `argv` in the current directory and wait for
// it. The program gets the default dispositions of the signals the launcher
// ignores or catches, and the launcher's environment. When the program is
// stopped, the launcher stops too (terminal modes put back) and continues it
// when it is continued itself.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& argv);

// "Interrupted" / "Segmentation fault" ... for a wait status, or "exit code N".
std::string DescribeStatus(int status);

}  // namespace launcher
