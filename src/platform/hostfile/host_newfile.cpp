/*
 * Writes a file beneath a base directory so that its final name appears only once the data is
 * written. Begin walks down by descriptor, refusing links below the base, and opens a temporary
 * file beside the target; Write fills it; Commit stamps the time and renames it into place. The
 * rename and the removal work relative to dir_, so moving a directory further up cannot redirect
 * them. Abandon is the shared cleanup and may be called in any state.
 */
#include "platform/hostfile/host_newfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// Per thread, so HostPlaceError describes the calling thread's own failure. kBlocked and kExists
// results leave it unchanged.
thread_local int g_last_errno = 0;
std::atomic<unsigned> g_counter{0};

HostPlace Fail() {
  g_last_errno = errno;
  return HostPlace::kFailed;
}

bool PlainName(const std::string& n) { return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos; }

// Opens (and where missing makes) each directory of parts[0, count) below
// base; *dir receives the last one.
HostPlace OpenDirs(const std::string& base, const std::vector<std::string>& parts, size_t count, int* dir) {
  // The base itself may be a link; O_NOFOLLOW applies only to the parts below it.
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail();
  for (size_t i = 0; i < count; ++i) {
    const std::string& name = parts[i];
    if (!PlainName(name)) {
      close(fd);
      return HostPlace::kBlocked;
    }
    int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      if (mkdirat(fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        // Fail reads errno, so it comes before close, which may overwrite it.
        HostPlace r = Fail();
        close(fd);
        return r;
      }
      // After EEXIST someone else made the name meanwhile, perhaps as a link, so this open is as
      // strict as the first.
      next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
      const bool blocked = errno == ELOOP || errno == ENOTDIR;
      HostPlace r = blocked ? HostPlace::kBlocked : Fail();
      close(fd);
      return r;
    }
    close(fd);
    fd = next;
  }
  *dir = fd;
  return HostPlace::kOk;
}

// What stands under `name` in `dir`: nothing, a regular file, or else.
enum class Standing { kNothing, kRegular, kOther, kError };
Standing Look(int dir, const std::string& name) {
  struct stat st;
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Standing::kNothing : Standing::kError;
  return S_ISREG(st.st_mode) ? Standing::kRegular : Standing::kOther;
}

}  // namespace

HostPlace HostNewFile::Begin(const std::string& base, const std::vector<std::string>& parts, bool replace) {
  // Drops an unfinished file first, so one object can serve several files in turn.
  Abandon();
  if (parts.empty() || !PlainName(parts.back())) return HostPlace::kBlocked;
  HostPlace r = OpenDirs(base, parts, parts.size() - 1, &dir_);
  if (r != HostPlace::kOk) return r;
  name_ = parts.back();
  replace_ = replace;
  switch (Look(dir_, name_)) {
    case Standing::kNothing:
      break;
    case Standing::kRegular:
      if (replace) break;
      [[fallthrough]];
    case Standing::kOther:
      Abandon();
      return HostPlace::kExists;
    case Standing::kError:
      r = Fail();
      Abandon();
      return r;
  }
  // With process 1234 and counter 7 the name is ".zol-1234-7.part". O_EXCL refuses a leftover of
  // that name and the next number is tried; another error ends the loop.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    char temp[64];
    std::snprintf(temp, sizeof temp, ".zol-%ld-%u.part", long(getpid()), g_counter.fetch_add(1));
    fd_ = openat(dir_, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) temp_ = temp;
    else if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    r = Fail();
    Abandon();
    return r;
  }
  return HostPlace::kOk;
}

bool HostNewFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  // write may take fewer bytes than asked, so the rest is offered again. A failure leaves the
  // temporary file for Abandon to remove.
  while (size > 0 && fd_ >= 0) {
    ssize_t n = write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      g_last_errno = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return fd_ >= 0;
}

HostPlace HostNewFile::Commit(int64_t mtime) {
  if (fd_ < 0) return HostPlace::kFailed;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_NOW;
  times[1].tv_sec = time_t(mtime);
  times[1].tv_nsec = 0;
  // The time is set after the last write, which would otherwise change it again. close is checked
  // because some file systems report write errors only there.
  if (futimens(fd_, times) != 0 || close(fd_) != 0) {
    fd_ = -1;
    HostPlace r = Fail();
    Abandon();
    return r;
  }
  fd_ = -1;
  int rc;
  if (replace_) {
    // Only a regular file is replaced; anything else that came meanwhile stays.
    const Standing s = Look(dir_, name_);
    if (s == Standing::kOther) {
      Abandon();
      return HostPlace::kExists;
    }
    rc = renameat(dir_, temp_.c_str(), dir_, name_.c_str());
  } else {
    // The name may have been taken since Begin looked; the kernel then refuses with EEXIST instead
    // of overwriting.
    rc = renameat2(dir_, temp_.c_str(), dir_, name_.c_str(), RENAME_NOREPLACE);
  }
  if (rc != 0) {
    const bool exists = errno == EEXIST;
    HostPlace r = exists ? HostPlace::kExists : Fail();
    Abandon();
    return r;
  }
  // The rename used up the temporary name; clearing it keeps Abandon from unlinking it.
  temp_.clear();
  Abandon();
  return HostPlace::kOk;
}

void HostNewFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (dir_ >= 0) {
    if (!temp_.empty()) unlinkat(dir_, temp_.c_str(), 0);
    close(dir_);
  }
  dir_ = -1;
  temp_.clear();
}

HostPlace HostMakeDirectoryBeneath(const std::string& base, const std::vector<std::string>& parts) {
  int dir = -1;
  HostPlace r = OpenDirs(base, parts, parts.size(), &dir);
  if (dir >= 0) close(dir);
  return r;
}

bool HostRegularFileFacts(const std::string& path, uint64_t* size, int64_t* mtime) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    g_last_errno = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    g_last_errno = EISDIR;
    return false;
  }
  *size = uint64_t(st.st_size);
  *mtime = int64_t(st.st_mtim.tv_sec);
  return true;
}

std::string HostPlaceError() { return std::strerror(g_last_errno); }

}  // namespace platform
