// Signals of the launcher. SIGINT and SIGQUIT from the terminal are for the
// program in the foreground, not for the launcher (as with any shell).
// SIGTERM and SIGHUP are passed on to that program and then end the launcher
// in an orderly way (its EMS handle freed, the terminal put back).
#pragma once
#include <sys/types.h>

namespace launcher {

void InstallSignals();
// The program now in the foreground (0: none), which SIGTERM/SIGHUP reach.
void SetForegroundChild(pid_t pid);
// The terminating signal received so far, or 0.
int PendingTermination();

}  // namespace launcher
