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
// when it is continued itself. With `told_end` the program may say that its
// run is over (platform/memory/run_end.h): the wait ends then, with that
// exit code, and the process is reaped later (ReapEndedProgram).
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& argv, bool told_end = false);

// Reaps the program that said its run was over, when there is one and (or
// without `wait`, if) it has gone; done as every program starts.
void ReapEndedProgram(bool wait);

// "Interrupted" / "Segmentation fault" ... for a wait status, or "exit code N".
std::string DescribeStatus(int status);

}  // namespace launcher
