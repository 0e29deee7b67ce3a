/*
 * Ignores the keyboard's signals and records SIGTERM and SIGHUP, passing them to the foreground
 * child if there is one. A signal may come before the child is set, so whoever sets it must check
 * PendingTermination afterwards, as RunProgram does.
 */
#include "launcher/signals.h"

#include <signal.h>

#include <csignal>

namespace launcher {
namespace {

volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_termination = 0;

void OnTerminate(int sig) {
  g_termination = sig;
  // The test matters: kill with 0 would signal the launcher's own process group.
  if (g_child > 0) kill(pid_t(g_child), sig);
}

}  // namespace

void InstallSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, nullptr);
  sigaction(SIGQUIT, &ignore, nullptr);
  struct sigaction term {};
  term.sa_handler = OnTerminate;
  sigemptyset(&term.sa_mask);
  term.sa_flags = 0;  // no SA_RESTART: a blocking read or wait returns
  sigaction(SIGTERM, &term, nullptr);
  sigaction(SIGHUP, &term, nullptr);
}

void SetForegroundChild(pid_t pid) { g_child = pid; }
int PendingTermination() { return g_termination; }

}  // namespace launcher
