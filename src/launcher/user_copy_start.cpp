/*
 * Replaces the running process with the user's own copy of the program when the installed
 * directory is not writable and a copy is on record. A copy that no longer matches is first
 * rebuilt by a child process and then checked again. Failures return to the caller, which carries
 * on with the installed programs.
 */
#include "launcher/user_copy_start.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "launcher/report.h"
#include "platform/hostfile/hostfile.h"
#include "platform/hostfile/program_copy.h"

extern char** environ;

namespace launcher {
namespace {

// ZOLCUST.EXE of the installed directory, run to its end; its exit code, or
// -1 when it could not run or ended by a signal.
int RunCustomizer(const std::string& exe) {
  char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so only other errors give up.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char kKeepInstalled[] = "インストールされたプログラムで起動します。";

}  // namespace

void StartUserCopy(const std::string& self, char** argv) {
  if (self.empty()) return;
  const std::string installed = platform::HostDirOf(self);
  if (platform::HostDirWritable(installed)) return;  // not an installed program directory
  const std::string copy = platform::UserProgramDir();
  // If both directories were the same, the execv below could start this same program again and
  // again.
  if (copy.empty() || copy == installed || !platform::ProgramCopyRecorded(copy)) return;
  if (!platform::ProgramCopyCurrent(installed, copy)) {
    Report("インストールされたプログラムが変わりました。" + copy + " を作り直します。");
    int code = RunCustomizer(installed + "/ZOLCUST.EXE");
    // Exit code 0 is not enough: the rebuilt copy must also match.
    if (code != 0 || !platform::ProgramCopyCurrent(installed, copy)) {
      Report(copy + " を作り直せません (ZOLCUST.EXE: exit code " + std::to_string(code) + ")。" + kKeepInstalled);
      return;
    }
  }
  const std::string exe = copy + "/ZOL.EXE";
  execv(exe.c_str(), argv);
  Report(exe + " を起動できません (" + std::strerror(errno) + ")。" + kKeepInstalled);
}

}  // namespace launcher
