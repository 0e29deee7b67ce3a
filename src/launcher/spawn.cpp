#include "launcher/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launcher/signals.h"
#include "launcher/terminal_mode.h"

extern char** environ;

namespace launcher {
namespace {

// The program was stopped (SIGTSTP or SIGSTOP to it alone): the launcher
// follows, as the job the user's shell waits for, so that the shell gets
// its prompt back; continued (fg), it continues the program, which takes
// the screen back. Where no shell does job control (SIGTSTP ignored, or an
// orphaned process group) the launcher goes on at once and so does the
// program.
void StopWithChild(pid_t child) {
  ResetTerminalAfterCrash();
  raise(SIGTSTP);
  kill(child, SIGCONT);
}

}  // namespace

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& argv) {
  ProgramRun run;
  std::fflush(nullptr);  // our own messages come before the program's output
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
    sigaddset(&defaults, sig);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    run.error = rc;
    return run;
  }
  run.started = true;
  SetForegroundChild(pid);
  if (int sig = PendingTermination()) kill(pid, sig);  // arrived before the child was known
  for (;;) {
    if (waitpid(pid, &run.status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      run.status = 0;
      break;
    }
    if (!WIFSTOPPED(run.status)) break;
    StopWithChild(pid);
  }
  SetForegroundChild(0);
  return run;
}

std::string DescribeStatus(int status) {
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    const char* name = strsignal(sig);
    return "signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
  }
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

}  // namespace launcher
