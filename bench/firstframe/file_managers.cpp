#include "file_managers.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace firstframe {
namespace {

std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string p = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    const std::filesystem::path candidate = std::filesystem::path(p.substr(start, end - start)) / name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

// False, with the reason in *why, when `name` is not installed or its quit keys are not known.
bool Peer(const std::string& name, FileManager* out, std::string* why) {
  const std::string path = Which(name);
  if (path.empty()) {
    *why = "not installed";
    return false;
  }
  if (name == "mc") *out = {name, {path, "-u"}, {{"\x1b[21~", "", ""}}};  // no subshell, F10
  else if (name == "vifm") *out = {name, {path}, {{":q\r", "", ""}}};
  else if (name == "nnn") *out = {name, {path}, {{"q", "", ""}}};
  else {
    *why = "no quit key known";
    return false;
  }
  return true;
}

}  // namespace

FileManager Zolix(const std::string& path) {
  // ESC opens the quit dialog, Y answers it. A lone ESC must stand alone
  // long enough not to be read as Alt+Y, hence the wait for the dialog.
  return {"zol", {path}, {{"\x1b", "\x1b[27u\x1b[27;1:3u", "終了しますか"}, {"y", "\x1b[121u\x1b[121;1:3u", ""}}};
}

std::vector<FileManager> InstalledPeers(const std::vector<std::string>& names, const char* installer) {
  std::vector<FileManager> found;
  for (const std::string& name : names) {
    FileManager peer;
    std::string why;
    if (Peer(name, &peer, &why)) found.push_back(std::move(peer));
    else std::printf("%s: %s, skipped (%s)\n", name.c_str(), why.c_str(), installer);
  }
  return found;
}

}  // namespace firstframe
