#include "platform/terminal/silent_terminals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/workfiles/safe_files.h"

namespace platform {
namespace {

constexpr char kBelow[] = "zol/terminals";
// Longer names would pass NAME_MAX once escaped; such a type is not remembered.
constexpr size_t kLongestType = 80;

// The file standing for a terminal type: letters, digits, '-', '_' and '+'
// as they are, every other byte as %XX, so that no type names a path.
std::string FileName(const std::string& term) {
  std::string name;
  for (unsigned char c : term) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '+';
    if (plain) {
      name.push_back(char(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      name += hex;
    }
  }
  return name;
}

}  // namespace

bool IsSilentTerminalType(const std::string& term) {
  if (term.empty() || term.size() > kLongestType) return false;
  const int dir = OpenUserCacheDirectory(kBelow);
  if (dir < 0) return false;
  struct stat st;
  const bool there = fstatat(dir, FileName(term).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISREG(st.st_mode) && st.st_uid == geteuid();
  close(dir);
  return there;
}

void RememberSilentTerminalType(const std::string& term) {
  if (term.empty() || term.size() > kLongestType) return;
  const int dir = OpenUserCacheDirectory(kBelow);
  if (dir < 0) return;
  std::string temp;
  const int fd = CreateReplacement(dir, FileName(term), &temp);
  if (fd >= 0) {
    if (close(fd) == 0) CommitReplacement(dir, temp, FileName(term));
    else DiscardReplacement(dir, temp);
  }
  close(dir);
}

}  // namespace platform
