/*
 * Reads whole host files and answers questions about paths: type, mode, writability, identity, and
 * where the program and its data live. No state is kept between calls, so an answer can be out of
 * date by the next one. Links are treated in two ways: functions using lstat refuse one as the
 * last component, those using stat or open follow it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/hostfile/hostfile.h"

namespace platform {

std::string OwnExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink adds no terminating zero, so the length comes from its result.
  return std::string(buf, size_t(n));
}

std::string HostDirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/x" gives "/" rather than an empty string; "a/b" gives "a".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HostBaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

HostRead ReadHostFile(const std::string& path, size_t limit, std::string* bytes) {
  bytes->clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return HostRead::kCannotOpen;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return HostRead::kCannotOpen;
  }
  if (uint64_t(st.st_size) > limit) {
    close(fd);
    return HostRead::kTooLarge;
  }
  // The size is fixed here: bytes appended later are not read, and a file that shrinks ends in
  // kShortRead with what was read kept.
  bytes->resize(size_t(st.st_size));
  size_t done = 0;
  while (done < bytes->size()) {
    ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  if (done < bytes->size()) {
    bytes->resize(done);
    return HostRead::kShortRead;
  }
  return HostRead::kOk;
}

bool HostFileWritable(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The owner's write bit counts for root as well: the replace would
  // otherwise put a new file in the place of one its owner protected.
  if (!(st.st_mode & S_IWUSR)) return false;
  return access(path.c_str(), W_OK) == 0;
}

bool HostDirWritable(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

bool HostIsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostIsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// 0 means that stat failed, but also a file with no mode bits set.
unsigned HostFileMode(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return unsigned(st.st_mode & 07777);
}

// Made of size and modification time, without path or inode: 120 bytes modified at 5 s and 7 ns
// give "120-5.7".
bool HostFileIdentity(const std::string& path, std::string* id) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *id = std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
        std::to_string(st.st_mtim.tv_nsec);
  return true;
}

std::string HostDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, as the result would depend on the working directory.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return "";
}

}  // namespace platform
