// Programs run to their end without a terminal, and the pieces the tmux
// session shares with them: the child's environment and a shell quote.
#pragma once
#include <string>
#include <vector>

namespace e2e {

// A word quoted for /bin/sh; the output of a shell command line.
std::string ShellQuote(const std::string& s);
std::string CommandOutput(const std::string& shell_command);

// A command run to its end without a terminal, its output collected.
struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};
// Runs with a UTF-8 locale, our environment and `env` ("NAME=value") on top;
// leak checks of sanitized programs are off unless `env` sets ASAN_OPTIONS.
RunResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                     int timeout_ms = 20000);

// Runs argv with exactly `env`; stdin /dev/null; killed (its whole process
// group) at the timeout.
RunResult Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeout_ms);

// Our environment with `set` replacing or adding entries and `unset` names
// removed.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& set, const std::vector<std::string>& unset);

// The ASAN_OPTIONS entry for a program an end-to-end test starts: ours with
// detect_leaks=0 added (a program's leak check at exit is what unit tests
// look at; here it only risks hanging once the terminal has gone). Empty when
// `env` sets ASAN_OPTIONS itself: the caller's word stands.
std::string LeakCheckOff(const std::vector<std::string>& env);

}  // namespace e2e
