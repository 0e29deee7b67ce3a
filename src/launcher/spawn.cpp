#include "launcher/spawn.h"

#include <sched.h>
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

// A program started while the launcher waits goes on on the launcher's own
// processor, which the wait leaves free: moved to another one at its exec,
// on a busy machine it waited milliseconds there for its turn. Its (and
// the launcher's) processors are given back as soon as it runs.
class OnThisProcessor {
 public:
  OnThisProcessor() {
    const int cpu = sched_getcpu();
    if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OnThisProcessor() { GiveBack(0); }
  void GiveBack(pid_t child) {
    if (!pinned_) return;
    if (child > 0) sched_setaffinity(child, sizeof allowed_, &allowed_);
    sched_setaffinity(0, sizeof allowed_, &allowed_);
    pinned_ = false;
  }
  OnThisProcessor(const OnThisProcessor&) = delete;
  OnThisProcessor& operator=(const OnThisProcessor&) = delete;

 private:
  cpu_set_t allowed_;
  bool pinned_ = false;
};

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
  OnThisProcessor here;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, args.data(), environ);
  here.GiveBack(rc == 0 ? pid : 0);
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
