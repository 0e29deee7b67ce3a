/*
 * Directories and files are opened first and then judged by fstat on the open descriptor, so what
 * was checked is also what gets used. OpenWorkDirectory walks down from a checked base one name at
 * a time, and the descriptor it returns can serve as dir_fd for CreateReplacement. The temporary
 * made there ends in either CommitReplacement or DiscardReplacement. Returned descriptors are the
 * caller's to close.
 */
#include "platform/workfiles/safe_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace platform {
namespace {

// A base that others cannot use to replace the directories we make in it.
bool IsSafeBase(const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;
  // Root's /tmp with mode 1777 passes, as the sticky bit stops others from renaming or removing
  // entries that are not theirs; mode 0777 fails.
  return (st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX) != 0;
}

bool IsOwnRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == geteuid(); }

int Refuse(int fd) {
  if (fd >= 0) close(fd);
  // Set after close, which may change errno itself.
  errno = EPERM;
  return -1;
}

// Open the base, creating it and the directories above it when missing.
int OpenBase(const std::string& base) {
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b". Parts that exist give
    // EEXIST and are passed over.
    for (size_t i = 1; i <= base.size(); ++i) {
      if (i < base.size() && base[i] != '/') continue;
      std::string part = base.substr(0, i);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    }
    fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  return fd;
}

// Empty parts are dropped: "zol//trees/" gives "zol" and "trees", and "" gives none, so that
// OpenWorkDirectory returns the base itself.
std::vector<std::string> Components(const std::string& below) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= below.size()) {
    size_t slash = below.find('/', at);
    if (slash == std::string::npos) slash = below.size();
    if (slash > at) parts.push_back(below.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

}  // namespace

int KeepIfChecked(int fd, bool (*check)(const struct stat&)) {
  if (fd < 0) return fd;
  struct stat st;
  if (fstat(fd, &st) != 0 || !check(st)) return Refuse(fd);
  return fd;
}

bool IsOwnedDirectory(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

std::string UserHome() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  std::vector<char> buf(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found) return "";
  if (!found->pw_dir || found->pw_dir[0] != '/') return "";
  // pw_dir points into buf, so it is copied into the result before buf goes.
  return found->pw_dir;
}

std::string UserCacheBase() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  std::string home = UserHome();
  return home.empty() ? "" : home + "/.cache";
}

int OpenUserCacheDirectory(const std::string& below) {
  const std::string base = UserCacheBase();
  if (base.empty()) {
    errno = ENOENT;
    return -1;
  }
  return OpenWorkDirectory(base, below);
}

int OpenWorkDirectory(const std::string& base, const std::string& below) {
  if (base.empty() || base[0] != '/') {
    errno = ENOENT;
    return -1;
  }
  int fd = KeepIfChecked(OpenBase(base), IsSafeBase);
  if (fd < 0) return -1;
  for (const std::string& name : Components(below)) {
    // EEXIST is no failure: the directory may be there from an earlier run, and the checks below
    // decide whether it will do.
    if (mkdirat(fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
      int e = errno;
      close(fd);
      errno = e;
      return -1;
    }
    // Looked up from the parent's descriptor, so renaming a directory higher up cannot lead the
    // walk elsewhere.
    int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int e = errno;
    close(fd);
    if (next < 0) {
      errno = e == ELOOP || e == ENOTDIR ? EPERM : e;
      return -1;
    }
    // KeepIfChecked closes next when it refuses, and the parent is closed already, so nothing is
    // left open.
    if ((fd = KeepIfChecked(next, IsOwnedDirectory)) < 0) return -1;
  }
  return fd;
}

int CreateReplacement(int dir_fd, const std::string& name, std::string* temp) {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[24];
    std::snprintf(tail, sizeof tail, ".%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    std::string candidate = "." + name + tail;
    int fd = openat(dir_fd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      *temp = candidate;
      return fd;
    }
    // Only a name already taken is worth another try; other errors would come again.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

int CommitReplacement(int dir_fd, const std::string& temp, const std::string& name) {
  // Both names are in one directory, so the rename replaces the old file in a single step.
  if (renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) == 0) return 0;
  int e = errno;
  unlinkat(dir_fd, temp.c_str(), 0);
  return e;
}

void DiscardReplacement(int dir_fd, const std::string& temp) { unlinkat(dir_fd, temp.c_str(), 0); }

int OpenOwnedFileForWriting(const std::string& path) {
  // O_NONBLOCK makes a FIFO without a reader fail with ENXIO instead of hanging here.
  int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT)
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A link (ELOOP) or a FIFO nobody reads (ENXIO) is simply not ours to write.
    if (errno == ELOOP || errno == ENXIO) errno = EPERM;
    return -1;
  }
  if ((fd = KeepIfChecked(fd, IsOwnRegularFile)) < 0) return -1;
  // Non-blocking mode was needed only for the open; the caller's writes should wait as usual.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace platform
