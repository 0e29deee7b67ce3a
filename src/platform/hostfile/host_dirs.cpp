/*
 * Makes a directory path level by level, and lists a directory's visible regular files in sorted
 * order.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/hostfile/hostfile.h"

namespace platform {

bool MakeHostDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  // Starting at 1 skips a leading slash: "/a/b" makes "/a", then "/a/b". EEXIST also covers a
  // plain file, so only the closing HostIsDirectory proves the result.
  for (size_t at = 1;; ++at) {
    at = dir.find('/', at);
    std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) break;
  }
  return HostIsDirectory(dir);
}

bool ListHostFiles(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (struct dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string name = e->d_name;
    if (HostIsRegularFile(dir + "/" + name)) names->push_back(name);
  }
  closedir(d);
  std::sort(names->begin(), names->end());
  return true;
}

}  // namespace platform
