#include "platform/terminal/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace platform {
namespace {

constexpr int kTerminating[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxSignal = 65;

volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_resized = 0;
// SIGWINCH also writes a byte here, so that a wait for input that began just
// after the flag was last looked at wakes up all the same.
int g_resize_pipe[2] = {-1, -1};
volatile sig_atomic_t g_continued = 0;
int g_fd = -1;
struct termios g_modes;
char g_bytes[512];
volatile size_t g_len = 0;
struct sigaction g_old[kMaxSignal];
bool g_installed[kMaxSignal];

void PutBack() {
  if (!g_armed) return;
  g_armed = 0;
  size_t done = 0;
  while (done < g_len) {
    ssize_t n = write(g_fd, g_bytes + done, g_len - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  // Once the shell has the terminal again (our launcher was killed) its
  // modes are its own business; the bytes still undo ours.
  if (tcgetpgrp(g_fd) == getpgrp()) tcsetattr(g_fd, TCSADRAIN, &g_modes);
}

void OnSignal(int sig, siginfo_t* info, void*) {
  int saved_errno = errno;
  PutBack();
  sigaction(sig, &g_old[sig], nullptr);
  g_installed[sig] = false;
  bool fault = sig != SIGABRT && info && info->si_code > 0;
  errno = saved_errno;
  // A fault returns and happens again under the previous handler (a debugger's
  // or a sanitizer's sees the real fault); anything else is raised again.
  if (!fault) raise(sig);
}

// Wakes a wait for input that began just after the flags were looked at.
void WakeTheWait() {
  if (g_resize_pipe[1] >= 0) {
    int saved_errno = errno;
    char byte = 1;
    (void)!write(g_resize_pipe[1], &byte, 1);  // full pipe: a wake-up is pending already
    errno = saved_errno;
  }
}

void OnResize(int) {
  g_resized = 1;
  WakeTheWait();
}

void Install(int sig, void (*action)(int, siginfo_t*, void*), int flags = 0);

// SIGTSTP: the terminal as the shell had it, then stopped as the signal
// means; on continuing the terminal takes our screen back (RestoreTakeContinued).
void OnStop(int sig, siginfo_t*, void*) {
  int saved_errno = errno;
  PutBack();
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  g_installed[sig] = false;
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);  // stops here until SIGCONT
  Install(sig, OnStop, SA_RESTART);
  g_continued = 1;
  errno = saved_errno;
}

// SIGCONT, also after a SIGSTOP that gave us no chance to put anything back
// (the launcher did): the screen is drawn again in full.
void OnContinue(int, siginfo_t*, void*) {
  g_continued = 1;
  WakeTheWait();
}

void Install(int sig, void (*action)(int, siginfo_t*, void*), int flags) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) != 0) return;
  if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) return;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = action;
  sa.sa_flags = SA_SIGINFO | flags;
  sigemptyset(&sa.sa_mask);
  // Putting the terminal back from the background (the launcher is gone and
  // the shell has taken the terminal) must not stop us.
  sigaddset(&sa.sa_mask, SIGTTOU);
  if (sigaction(sig, &sa, &g_old[sig]) == 0) g_installed[sig] = true;
}

}  // namespace

void RestoreArm(int fd, const std::string& bytes) {
  g_armed = 0;
  g_fd = fd;
  tcgetattr(fd, &g_modes);
  RestoreSetBytes(bytes);
  for (int sig : kTerminating) {
    if (!g_installed[sig]) Install(sig, OnSignal);
  }
  for (int sig : kFatal) {
    if (!g_installed[sig]) Install(sig, OnSignal);
  }
  if (g_resize_pipe[0] < 0 && pipe2(g_resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_resize_pipe[0] = g_resize_pipe[1] = -1;
  // Before the screen takes the terminal over; job control is ours.
  // A stop restarts what it interrupted; a wait for keys wakes all the same.
  if (!g_installed[SIGTSTP]) Install(SIGTSTP, OnStop, SA_RESTART);
  if (!g_installed[SIGCONT]) Install(SIGCONT, OnContinue, SA_RESTART);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnResize;  // no SA_RESTART: a wait for input wakes up
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // A sanitizer keeps the fault signals for itself and ends the process on
  // its own; it calls this on the way out.
  __sanitizer_set_death_callback(PutBack);
#endif
  g_armed = 1;
}

void RestoreSetBytes(const std::string& bytes) {
  sig_atomic_t was = g_armed;
  g_armed = 0;
  size_t n = bytes.size() < sizeof g_bytes ? bytes.size() : sizeof g_bytes;
  std::memcpy(g_bytes, bytes.data(), n);
  g_len = n;
  g_armed = was;
}

void RestoreDisarm() { g_armed = 0; }

void RestoreRearm() { g_armed = 1; }

bool RestoreTakeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

void RestoreModes() {
  if (g_fd >= 0) tcsetattr(g_fd, TCSADRAIN, &g_modes);
}

bool RestoreTakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  char drain[64];
  if (g_resize_pipe[0] >= 0)
    while (read(g_resize_pipe[0], drain, sizeof drain) > 0) {
    }
  return true;
}

int RestoreResizeFd() { return g_resize_pipe[0]; }

}  // namespace platform
