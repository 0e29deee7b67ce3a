#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/hostfile/hostfile.h"

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// A new, empty, private file beside `path` (a dot name, so a listing of the
// directory does not show it while it is being written).
int CreateBeside(const std::string& path, std::string* name) {
  *name = HostDirOf(path) + "/." + HostBaseOf(path) + ".XXXXXX";
  return mkostemp(name->data(), O_CLOEXEC);
}

// The new file as `old` was: owner, group and mode (owner first, since a
// change of owner clears the set-id bits).
bool TakeOwnerAndMode(int fd, const struct stat& old) {
  if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  return fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

HostReplace ReplaceHostFile(const std::string& path, std::string_view bytes) {
  struct stat old;
  if (lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return HostReplace::kWriteFailed;
  std::string temp;
  int fd = CreateBeside(path, &temp);
  if (fd < 0) return HostReplace::kWriteFailed;
  HostReplace result = HostReplace::kOk;
  if (!TakeOwnerAndMode(fd, old) || !WriteAll(fd, bytes) || fsync(fd) != 0) {
    result = HostReplace::kWriteFailed;
  } else {
    // Last, since writing moves the modification time.
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    if (futimens(fd, times) != 0) result = HostReplace::kStampFailed;
  }
  if (close(fd) != 0 && result == HostReplace::kOk) result = HostReplace::kWriteFailed;
  if (result == HostReplace::kOk && rename(temp.c_str(), path.c_str()) != 0) result = HostReplace::kWriteFailed;
  if (result != HostReplace::kOk) unlink(temp.c_str());
  return result;
}

bool WriteHostFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  std::string temp;
  int fd = CreateBeside(path, &temp);
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode & 07777) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace platform
