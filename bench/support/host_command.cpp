/*
 * Puts a steady clock around one child process, from just before the spawn until waitpid has
 * reaped it. Only standard output is redirected, and a failed start, a non-zero exit or death by a
 * signal comes back as -1.
 */
#include "host_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "exec_args.h"

extern char** environ;

namespace zolbench {

double RunQuietMs(const std::vector<std::string>& argv) {
  std::vector<char*> args = ExecPointers(argv);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  // posix_spawnp returns its error number instead of setting errno.
  const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const auto t1 = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace zolbench
