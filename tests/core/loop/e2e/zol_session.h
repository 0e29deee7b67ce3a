// `zol` (the launcher of the program directory) started in tmux over a
// temporary home, runtime, cache and EMS directory, with extra drives and
// environment as a test needs them.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace zol::test {

namespace fs = std::filesystem;

struct ZolSession {
  fs::path dir;  // holds home/, run/, cache/, emm/ and whatever the test adds
  std::unique_ptr<e2e::TmuxSession> tmux;

  ZolSession() {
    char tmpl[] = "/tmp/zol-e2e-XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    dir = tmpl;
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "run");
    ::chmod((dir / "run").c_str(), 0700);
  }
  ~ZolSession() {
    tmux.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  ZolSession(const ZolSession&) = delete;
  ZolSession& operator=(const ZolSession&) = delete;

  static std::string Program() { return std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE"; }

  e2e::SessionOptions Options(const std::vector<std::string>& env = {}) const {
    e2e::SessionOptions o;
    o.cwd = (dir / "home").string();
    o.env = {"HOME=" + (dir / "home").string(), "XDG_RUNTIME_DIR=" + (dir / "run").string(),
             "XDG_CACHE_HOME=" + (dir / "cache").string(), "ZOL_EMM_DIR=" + (dir / "emm").string()};
    o.env.insert(o.env.end(), env.begin(), env.end());
    return o;
  }

  // `zol args...`; false when tmux cannot start it.
  bool Start(const std::vector<std::string>& args, const e2e::SessionOptions& options) {
    std::vector<std::string> argv = {Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    tmux = e2e::TmuxSession::Start(argv, options);
    return tmux != nullptr;
  }
  bool Start(const std::vector<std::string>& args = {}) { return Start(args, Options()); }

  // One key, and the screen once it has settled.
  std::string Press(const std::string& key) {
    tmux->SendKeys({key});
    return tmux->WaitQuiet();
  }
};

}  // namespace zol::test
