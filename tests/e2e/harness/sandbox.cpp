/*
 * Makes a fresh directory under /tmp, points a session's home, runtime, cache and EMS paths into
 * it, and removes it in the destructor. If it can't be made, dir_ stays empty and nothing is
 * removed.
 */
#include "sandbox.h"

#include <stdlib.h>

#include <filesystem>

namespace e2e {

namespace fs = std::filesystem;

Sandbox::Sandbox(const std::string& name) {
  std::string tmpl = "/tmp/" + name + "-XXXXXX";
  if (mkdtemp(tmpl.data())) dir_ = tmpl;
  if (dir_.empty()) return;
  fs::create_directories(fs::path(dir_) / "home");
  fs::create_directories(fs::path(dir_) / "run");
  fs::permissions(fs::path(dir_) / "run", fs::perms::owner_all);
}

Sandbox::~Sandbox() {
  // With an error code, remove_all reports failure without throwing from the destructor.
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

SessionOptions Sandbox::Options() const {
  SessionOptions options;
  options.cwd = dir_ + "/home";
  options.env = {"HOME=" + dir_ + "/home", "XDG_RUNTIME_DIR=" + dir_ + "/run", "XDG_CACHE_HOME=" + dir_ + "/cache",
                 "ZOL_EMM_DIR=" + dir_ + "/emm"};
  return options;
}

}  // namespace e2e
