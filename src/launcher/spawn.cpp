#include "launcher/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "launcher/signals.h"
#include "launcher/terminal_mode.h"
#include "platform/memory/code_pages.h"
#include "platform/memory/run_end.h"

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

// A program that said its run is over and is still being taken apart by
// the kernel: reaped when the next program starts (waited for before the
// next one that may say so), or by the system when the launcher has ended
// first.
pid_t g_ended_unreaped = 0;

void OnChild(int) {}

// SIGCHLD held and caught (so that it ends the wait) while it lives; its
// mask and disposition as they were afterwards.
class ChildSignal {
 public:
  explicit ChildSignal(bool wanted) : active_(wanted) {
    if (!active_) return;
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    sigprocmask(SIG_BLOCK, &chld, &old_mask_);
    waiting_ = old_mask_;
    sigdelset(&waiting_, SIGCHLD);
    struct sigaction on {};
    on.sa_handler = OnChild;
    sigemptyset(&on.sa_mask);
    sigaction(SIGCHLD, &on, &old_action_);
  }
  ~ChildSignal() {
    if (!active_) return;
    sigaction(SIGCHLD, &old_action_, nullptr);
    sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  ChildSignal(const ChildSignal&) = delete;
  ChildSignal& operator=(const ChildSignal&) = delete;
  const sigset_t* waiting_mask() const { return &waiting_; }

 private:
  bool active_;
  sigset_t old_mask_;
  sigset_t waiting_;
  struct sigaction old_action_ {};
};

// The pipe that carries the word.
struct EndWord {
  int read_fd = -1;
  int write_fd = -1;
  bool Open() {
    int fds[2];
    // The writing end is inherited by the program (and closed here after
    // the start); the reading end by nobody.
    if (pipe(fds) != 0) return false;
    if (fcntl(fds[0], F_SETFD, FD_CLOEXEC) != 0) {
      close(fds[0]);
      close(fds[1]);
      return false;
    }
    read_fd = fds[0];
    write_fd = fds[1];
    return true;
  }
  void CloseWriteEnd() {
    if (write_fd >= 0) close(write_fd);
    write_fd = -1;
  }
  ~EndWord() {
    CloseWriteEnd();
    if (read_fd >= 0) close(read_fd);
  }
  // Waits until the word arrives (its exit code), or until a signal (-1).
  // A program that ends without a word closes the pipe: its end is then
  // waited for as any program's.
  int Await(const sigset_t* mask) {
    pollfd p{read_fd, POLLIN, 0};
    if (ppoll(&p, 1, nullptr, mask) <= 0) return -1;
    uint8_t code = 0;
    const ssize_t n = read(read_fd, &code, 1);
    if (n == 1) return code;
    if (n == 0) {
      close(read_fd);
      read_fd = -1;  // ppoll passes over it: SIGCHLD alone ends the wait now
    }
    return -1;
  }
  EndWord() = default;
  EndWord(const EndWord&) = delete;
  EndWord& operator=(const EndWord&) = delete;
};

}  // namespace

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& argv, bool told_end) {
  ProgramRun run;
  // A command may start while the file manager's process is still being
  // taken apart; the next file manager only once it has gone.
  ReapEndedProgram(told_end);
  std::fflush(nullptr);  // our own messages come before the program's output
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The pipe of the word that the run is over: its writing end for the
  // program alone (it is closed here once the program has it), in the
  // program's environment alone.
  EndWord word;
  std::vector<char*> env;
  std::string variable;
  if (told_end && word.Open()) {
    variable = std::string(platform::kRunEndVariable) + "=" + std::to_string(word.write_fd);
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, platform::kRunEndVariable, sizeof platform::kRunEndVariable - 1) != 0 ||
          (*e)[sizeof platform::kRunEndVariable - 1] != '=')
        env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
  }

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

  // SIGCHLD is held until the wait below lets it in, so that a stop of the
  // program is never missed between a look and the wait.
  ChildSignal chld(word.read_fd >= 0);
  pid_t pid = 0;
  OnThisProcessor here;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, args.data(), env.empty() ? environ : env.data());
  here.GiveBack(rc == 0 ? pid : 0);
  posix_spawnattr_destroy(&attr);
  word.CloseWriteEnd();
  if (rc != 0) {
    run.error = rc;
    return run;
  }
  run.started = true;
  SetForegroundChild(pid);
  platform::ReleaseCodePages();  // nothing but the wait runs here until the program ends
  if (int sig = PendingTermination()) kill(pid, sig);  // arrived before the child was known
  for (;;) {
    const pid_t got = waitpid(pid, &run.status, WUNTRACED | (word.read_fd >= 0 ? WNOHANG : 0));
    if (got < 0) {
      if (errno == EINTR) continue;
      run.status = 0;
      break;
    }
    if (got == pid) {
      if (!WIFSTOPPED(run.status)) break;
      StopWithChild(pid);
      continue;
    }
    // Still running: wait for its word, a stop, its end or a signal.
    int code = word.Await(chld.waiting_mask());
    if (code >= 0) {
      run.status = W_EXITCODE(code, 0);
      g_ended_unreaped = pid;
      break;
    }
  }
  SetForegroundChild(0);
  return run;
}

void ReapEndedProgram(bool wait) {
  if (g_ended_unreaped <= 0) return;
  pid_t got;
  while ((got = waitpid(g_ended_unreaped, nullptr, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got != 0) g_ended_unreaped = 0;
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
