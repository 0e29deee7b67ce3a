// A few lines of tmux for the launcher's end-to-end test: a detached
// session of 80 x 25 on a socket of its own, keys in, the screen out.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace launcher_test {

class TmuxSession {
 public:
  // Start `script` (run by /bin/sh) in a new session.
  explicit TmuxSession(const std::string& script);
  ~TmuxSession();
  std::vector<std::string> Screen() const;  // 25 rows of text
  void SendKeys(const std::string& keys) const;
  // Poll the screen until `ready` holds (true) or `timeout_ms` passed (false).
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& ready, int timeout_ms = 10000) const;
  static bool Available();

 private:
  std::string Tmux(const std::vector<std::string>& args) const;
  std::string socket_;
};

}  // namespace launcher_test
