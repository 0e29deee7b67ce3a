/*
 * Work files are written under a temporary name and take their real name only on close.
 * CreateWorkFile picks the directory, the tree cache or the drive directory the entry was found
 * in, and creates the temporary there. The caller then files the result under its DOS handle with
 * KeepWorkFile, and PutWorkFileInPlace looks it up by that handle to rename it. DirRecords
 * separately keeps one cache directory open between calls.
 */
#include "platform/dos/work_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/dos/critical_internal.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_attr.h"
#include "platform/workfiles/safe_files.h"

namespace platform::dosimpl {
namespace {

constexpr char kCacheBelow[] = "zol/trees";

// Each entry owns its dir_fd, so whoever erases an entry must also close that descriptor.
std::map<uint16_t, PendingWorkFile>& Pending() {
  static std::map<uint16_t, PendingWorkFile> pending;
  return pending;
}

// The drive directory an in-place work file goes to, if it is the user's own:
// reopened from the descriptor the walk holds, never by its path.
int OpenOwnedHostDir(const HostDir& dir) {
  return KeepIfChecked(openat(dir.fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), IsOwnedDirectory);
}

}  // namespace

bool IsRootWorkFile(std::string_view canon) { return canon == "__TREE__.ZOL"; }

bool IsWorkFileName(std::string_view canon) {
  constexpr std::string_view kTail = "__.ZOL";
  // The strict comparison demands at least one character between the two parts: "__A__.ZOL" (9)
  // passes, "____.ZOL" (8) does not.
  return canon.size() > 2 + kTail.size() && canon.substr(0, 2) == "__" &&
         canon.substr(canon.size() - kTail.size()) == kTail;
}

std::string WorkFileHostPath(const std::string& root, std::string_view canon) {
  std::string base = UserCacheBase();
  if (base.empty()) return "";
  // A readable part of the root and a hash of all of it, so that deep roots
  // stay within NAME_MAX and different roots never share a file.
  uint64_t h = 1469598103934665603ull;
  // The cast keeps bytes from 0x80 up from being sign-extended into the high bits of h where char
  // is signed.
  for (char c : root) h = (h ^ uint8_t(c)) * 1099511628211ull;
  for (char c : canon) h = (h ^ uint8_t(c)) * 1099511628211ull;
  std::string readable;
  for (char c : root) {
    // With 80 bytes here and 22 in the tail, the file name is at most 102 bytes. The readable part
    // alone is ambiguous, as "/a/b" and "/a_b" both give "_a_b"; the hash tells them apart.
    if (readable.size() >= 80) break;
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    readable.push_back(plain ? c : '_');
  }
  char tail[40];
  std::snprintf(tail, sizeof tail, "-%016" PRIx64 ".tree", h);
  return base + "/" + kCacheBelow + "/" + readable + tail;
}

int OpenTreeCacheDir(std::string* path) {
  if (path) {
    const std::string base = UserCacheBase();
    *path = base.empty() ? "" : base + "/" + kCacheBelow;
  }
  return OpenUserCacheDirectory(kCacheBelow);
}

int DirRecords::Fd(bool* moved) {
  const std::string base = UserCacheBase();
  // -2 means never tried, while -1 is a remembered failure: it is not tried again until the base
  // changes.
  const bool reopen = fd_ == -2 || base != for_base_;
  if (moved) *moved = reopen;
  if (reopen) {
    if (fd_ >= 0) close(fd_);
    fd_ = base.empty() ? -1 : OpenWorkDirectory(base, below_);
    for_base_ = base;
  }
  return fd_;
}

std::string DirRecords::NameOf(const struct stat& dir) {
  char name[64];
  std::snprintf(name, sizeof name, "%" PRIxMAX "-%" PRIxMAX, uintmax_t(dir.st_dev), uintmax_t(dir.st_ino));
  return name;
}

int CreateWorkFile(const HostEntry& e, uint8_t attr, int* fd, PendingWorkFile* pending) {
  PendingWorkFile p;
  std::string host_dir;
  if (e.work_file) {  // redirected to the cache
    size_t slash = e.host_path.rfind('/');
    if (e.host_path.empty() || slash == std::string::npos) return kDosErrAccessDenied;
    p.name = e.host_path.substr(slash + 1);
    p.dir_fd = OpenTreeCacheDir(&host_dir);
    if (p.dir_fd >= 0 && host_dir != e.host_path.substr(0, slash)) {
      close(p.dir_fd);  // the environment changed between look-up and create
      p.dir_fd = -1;
    }
  } else {
    p.name = e.host_name;
    p.in_drive = true;
    p.dir_fd = OpenOwnedHostDir(e.dir);
  }
  if (p.dir_fd < 0 || p.name.empty()) {
    if (p.dir_fd >= 0) close(p.dir_fd);
    return kDosErrAccessDenied;
  }
  int err = 0;
  int r = HostCall(e.dir.drive, kCritAreaDirectory | kCritWrite, [&] {
    *fd = CreateReplacement(p.dir_fd, p.name, &p.temp);
    return *fd < 0 ? errno : 0;
  }, &err);
  // A positive r is already the error to return; otherwise err holds the errno to translate.
  if (r != 0) {
    close(p.dir_fd);
    return r > 0 ? r : DosErrorOf(err, kDosErrPathNotFound);
  }
  // Attributes are set through the descriptor while the file still has its temporary name; failing
  // to set them does not fail the create.
  if (attr) {
    struct stat st;
    if (fstat(*fd, &st) == 0) SetAttr(*fd, st, attr);
  }
  *pending = std::move(p);
  return 0;
}

void KeepWorkFile(uint16_t handle, PendingWorkFile pending) {
  auto& all = Pending();
  auto old = all.find(handle);
  if (old != all.end()) {  // a handle reused without its close (cannot happen through DosClose)
    DiscardReplacement(old->second.dir_fd, old->second.temp);
    close(old->second.dir_fd);
    all.erase(old);
  }
  all.emplace(handle, std::move(pending));
}

int PutWorkFileInPlace(uint16_t handle) {
  auto& all = Pending();
  auto it = all.find(handle);
  if (it == all.end()) return 0;
  // The entry leaves the map before the rename, so even a failed commit is not repeated by a later
  // close of the same handle number.
  PendingWorkFile p = std::move(it->second);
  all.erase(it);
  int e = CommitReplacement(p.dir_fd, p.temp, p.name);
  // This needs the descriptor still open, and runs whether or not the rename succeeded.
  if (p.in_drive) ForgetDir(p.dir_fd);
  close(p.dir_fd);
  return e == 0 ? 0 : DosErrorOf(e);
}

}  // namespace platform::dosimpl

namespace platform {

// The result is 0 or a plain errno value, not an MS-DOS error.
int DosCheckTreeCache(std::string* dir) {
  int fd = dosimpl::OpenTreeCacheDir(dir);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

}  // namespace platform
