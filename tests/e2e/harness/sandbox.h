// A temporary world for one run of Zolix in a session: a home (the working
// directory), a private runtime directory, a cache and an EMS directory of
// its own, all removed with the sandbox.
#pragma once
#include <string>

#include "tmux_session.h"

namespace e2e {

class Sandbox {
 public:
  explicit Sandbox(const std::string& name);  // /tmp/<name>-XXXXXX
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  // HOME, XDG_RUNTIME_DIR, XDG_CACHE_HOME and ZOL_EMM_DIR inside it, the home as cwd.
  SessionOptions Options() const;

 private:
  std::string dir_;
};

}  // namespace e2e
