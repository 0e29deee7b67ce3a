#include "platform/dos/work_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace platform::dosimpl {

bool IsRootWorkFile(std::string_view canon) { return canon == "__TREE__.ZOL"; }

std::string WorkFileHostPath(const std::string& root, std::string_view canon) {
  std::string base;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.cache";
  }
  // A readable part of the root and a hash of all of it, so that deep roots
  // stay within NAME_MAX and different roots never share a file.
  uint64_t h = 1469598103934665603ull;
  for (char c : root) h = (h ^ uint8_t(c)) * 1099511628211ull;
  for (char c : canon) h = (h ^ uint8_t(c)) * 1099511628211ull;
  std::string readable;
  for (char c : root) {
    if (readable.size() >= 80) break;
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    readable.push_back(plain ? c : '_');
  }
  char tail[40];
  std::snprintf(tail, sizeof tail, "-%016" PRIx64 ".tree", h);
  return base + "/zol/trees/" + readable + tail;
}

int MakeWorkFileDir(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  if (slash == std::string::npos || slash == 0) return 0;
  std::string dir = host_path.substr(0, slash);
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

}  // namespace platform::dosimpl
