// Services for copying files that MS-DOS does not offer: a temporary put in
// place of the destination when it is complete, the same-file test, the host
// facts (permission bits, exact time stamp) and the 64-bit size of an open file.
//
// Like the rest of the layer they act through the directory the walk holds
// open, never through a host path looked up earlier: a directory swapped
// for a link meanwhile cannot lead a copy out of the drive.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/beneath.h"
#include "platform/dos/critical_internal.h"
#include "platform/dos/copy_temporaries.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos.h"
#include "platform/dos/handles.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/path_resolve.h"
#include "platform/memory/machine_tick.h"

namespace platform {
namespace {

using dosimpl::HostEntry;
using dosimpl::Temporary;
using dosimpl::TemporaryOf;
using dosimpl::UniqueFd;

Temporary g_temporaries[dosimpl::kHandleCount];

// Where a copy to a destination goes: a directory held open and a host name in it.
struct CopyTarget {
  UniqueFd dir;
  std::string name;
  bool exists = false;
  struct stat st {};  // when it exists
};

// The directory (held open) and name of the file a link of e's drive leads
// to, for a copy that writes through the link: found from the drive's root
// and checked to hold that very file.
int LinkedTarget(const HostEntry& e, CopyTarget* t) {
  UniqueFd file;
  struct stat st;
  int r = dosimpl::RegularTargetOf(e, &file, &st);
  if (r != 0) return kDosErrAccessDenied;  // dangling, outside the drive, not a file
  std::string rest;
  const std::string real = dosimpl::RealPathOf(file.Get());
  const std::string root = dosimpl::AnchorRealPath(*e.dir.root);
  if (real.empty() || root.empty()) return kDosErrAccessDenied;
  if (root == "/") rest = real.substr(1);
  else if (real.compare(0, root.size() + 1, root + "/") == 0) rest = real.substr(root.size() + 1);
  else return kDosErrAccessDenied;
  const size_t slash = rest.rfind('/');
  t->name = slash == std::string::npos ? rest : rest.substr(slash + 1);
  const std::string dir_rel = slash == std::string::npos ? std::string() : rest.substr(0, slash);
  if (dosimpl::OpenBeneathNoLinks(*e.dir.root, dir_rel, O_PATH | O_DIRECTORY, &t->dir) != 0) return kDosErrAccessDenied;
  struct stat now;
  if (fstatat(t->dir.Get(), t->name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(now.st_mode) ||
      now.st_dev != st.st_dev || now.st_ino != st.st_ino)
    return kDosErrAccessDenied;  // it moved meanwhile
  t->exists = true;
  t->st = now;
  return 0;
}

// The host file a copy to `dest` stands for (it may not exist yet).
// *shown: false when the destination's 8.3 name shows another file than the target.
int CopyTargetOf(const char* dest, CopyTarget* t, int* drive, bool* shown = nullptr) {
  HostEntry e;
  int r = dosimpl::ResolveEntry(dest, false, &e);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (e.name.empty()) return kDosErrPathNotFound;
  if (e.work_file) return kDosErrAccessDenied;
  *drive = e.dir.drive;
  std::string long_name;
  if (shown) *shown = true;
  if (dosimpl::LongNameOfAlias(e.name, &long_name) && (!e.exists || e.host_name != long_name)) {
    // The alias stands for its long name here too, whatever shows under
    // the same 8.3 name in this directory.
    if (shown) *shown = !e.exists;
    t->name = long_name;
    e.exists = fstatat(e.dir.fd.Get(), long_name.c_str(), &e.lst, AT_SYMLINK_NOFOLLOW) == 0;
    if (!e.exists && errno != ENOENT) return kDosErrAccessDenied;
    e.host_name = long_name;
  } else {
    t->name = e.host_name;
  }
  if (e.exists && S_ISLNK(e.lst.st_mode)) return LinkedTarget(e, t);
  t->dir = std::move(e.dir.fd);
  t->exists = e.exists;
  t->st = e.lst;
  return !t->exists || S_ISREG(t->st.st_mode) ? 0 : kDosErrAccessDenied;  // directories, devices, pipes
}

// FNV-1a: a short, stable name for the temporary of a target.
uint64_t NameHash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string TemporaryName(const std::string& target) {
  char name[40];
  std::snprintf(name, sizeof name, ".zol-copy-%016llx", static_cast<unsigned long long>(NameHash(target)));
  return name;
}

int OpenTemporary(int drive, int dirfd, const std::string& name, int* fd) {
  int err = 0;
  int r = dosimpl::HostCall(drive, kCritAreaDirectory | kCritWrite, [&] {
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    *fd = openat(dirfd, name.c_str(), flags, 0666);
    // One left by a copy that never finished: nothing can still want it.
    if (*fd < 0 && errno == EEXIST && unlinkat(dirfd, name.c_str(), 0) == 0)
      *fd = openat(dirfd, name.c_str(), flags, 0666);
    return *fd < 0 ? errno : 0;
  }, &err);
  if (r > 0) return r;
  return r < 0 ? dosimpl::DosErrorOf(err, kDosErrPathNotFound) : 0;
}

mode_t Umask() {
  mode_t u = umask(0);
  umask(u);
  return u;
}

// The temporary is still the file open as its handle (dev, ino).
bool StillOurs(const Temporary& t) {
  struct stat st;
  return fstatat(t.dir.Get(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_dev == t.dev && st.st_ino == t.ino;
}

// Puts the temporary in place: over the target it replaces, or under a name
// that must still be free (a file another program made there meanwhile is
// never overwritten). 0 or errno.
int PutInPlace(const Temporary& t) {
  const int dirfd = t.dir.Get();
  if (t.replaces) return renameat(dirfd, t.name.c_str(), dirfd, t.target.c_str()) == 0 ? 0 : errno;
  if (renameat2(dirfd, t.name.c_str(), dirfd, t.target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link refuses an existing name too.
  if (linkat(dirfd, t.name.c_str(), dirfd, t.target.c_str(), 0) != 0) return errno;
  unlinkat(dirfd, t.name.c_str(), 0);
  return 0;
}

// Closes a temporary's handle (its time stamp goes on) and forgets it.
bool CloseTemporary(uint16_t handle, Temporary* temp, int* drive) {
  Temporary* t = TemporaryOf(handle);
  if (!t) return false;
  *temp = std::move(*t);
  *t = Temporary{};
  *drive = dosimpl::FileOf(handle)->drive;
  DosClose(handle);
  return true;
}

}  // namespace

namespace dosimpl {

Temporary* TemporaryOf(uint16_t handle) {
  if (handle >= kHandleCount || !g_temporaries[handle].used) return nullptr;
  const OpenFile* f = FileOf(handle);
  Temporary* t = &g_temporaries[handle];
  if (!f || f->dev != t->dev || f->ino != t->ino) return nullptr;
  return t;
}

}  // namespace dosimpl

int DosCreateTemporary(const char* dest, uint16_t* handle) {
  MachineTick();
  CopyTarget target;
  int drive = 0;
  bool shown = true;
  int r = CopyTargetOf(dest, &target, &drive, &shown);
  if (r != 0) return r;
  if (!dosimpl::HandleFree()) return kDosErrTooManyOpenFiles;
  if ((r = dosimpl::CheckWritable(drive, kCritAreaDirectory)) != 0) return r;
  const std::string name = TemporaryName(target.name);
  int fd = -1;
  {
    dosimpl::DirChange change(target.dir.Get());
    if ((r = OpenTemporary(drive, target.dir.Get(), name, &fd)) != 0) return r;
    change.AddedTemporary();
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    unlinkat(target.dir.Get(), name.c_str(), 0);
    return kDosErrAccessDenied;
  }
  dosimpl::OpenFile f;
  f.fd = fd;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.access = kOpenReadWrite;
  f.drive = drive;
  *handle = dosimpl::AddHandle(f);
  Temporary& t = g_temporaries[*handle];
  t = Temporary{};
  t.used = true;
  t.dir = std::move(target.dir);
  t.name = name;
  t.target = target.name;
  t.replaces = target.exists;
  t.shown = shown;
  t.dev = st.st_dev;
  t.ino = st.st_ino;
  return 0;
}

int DosCommitTemporary(uint16_t handle, bool* shown) {
  MachineTick();
  const int flushed = DosFlushTemporary(handle);
  if (flushed != 0 && TemporaryOf(handle)) {
    DosDiscardTemporary(handle);
    return flushed;
  }
  Temporary temp;
  int drive = 0;
  if (!CloseTemporary(handle, &temp, &drive)) return kDosErrInvalidHandle;
  // The temporary must still be ours, or nothing is put anywhere.
  int r = StillOurs(temp) ? 0 : kDosErrAccessDenied;
  if (r == 0) {
    dosimpl::DirChange change(temp.dir.Get());
    int err = 0;
    int c = dosimpl::HostCall(drive, kCritAreaDirectory | kCritWrite, [&] { return PutInPlace(temp); }, &err);
    r = c > 0 ? c : c < 0 ? dosimpl::DosErrorOf(err, kDosErrPathNotFound) : 0;
    if (r == 0) change.Renamed(temp.name, temp.target, DT_REG, temp.replaces);
  }
  if (r != 0 && StillOurs(temp)) unlinkat(temp.dir.Get(), temp.name.c_str(), 0);
  if (r != 0) dosimpl::ForgetDir(temp.dir.Get());
  if (shown) *shown = temp.shown;
  return r;
}

int DosDiscardTemporary(uint16_t handle) {
  MachineTick();
  Temporary temp;
  int drive = 0;
  if (!CloseTemporary(handle, &temp, &drive)) return kDosErrInvalidHandle;
  if (StillOurs(temp)) {
    dosimpl::DirChange change(temp.dir.Get());
    if (unlinkat(temp.dir.Get(), temp.name.c_str(), 0) == 0) change.Removed(temp.name);
  }
  return 0;
}

bool DosIsSameFile(const char* source, const char* dest) {
  HostEntry s;
  if (dosimpl::ResolveEntry(source, false, &s) != 0 || !s.exists) return false;
  UniqueFd file;
  struct stat ss;
  if (dosimpl::RegularTargetOf(s, &file, &ss) != 0) return false;
  CopyTarget d;
  int drive = 0;
  if (CopyTargetOf(dest, &d, &drive) != 0 || !d.exists) return false;
  return ss.st_dev == d.st.st_dev && ss.st_ino == d.st.st_ino;
}

int DosCarryHostFacts(const char* source, uint16_t handle) {
  MachineTick();
  // What is still staged is written first, so the time set below stays.
  if (int r = DosFlushTemporary(handle); r != 0) return r;
  dosimpl::OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  HostEntry s;
  int r = dosimpl::ResolveEntry(source, false, &s);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (!s.exists) return kDosErrFileNotFound;
  UniqueFd file;
  struct stat st;
  if (dosimpl::RegularTargetOf(s, &file, &st) != 0) return kDosErrFileNotFound;
  // Permission bits only: a copy never becomes set-user or set-group.
  if (fchmod(f->fd, (st.st_mode & 0777) & ~Umask()) != 0) return kDosErrAccessDenied;
  if (f->stamped) {
    uint16_t time = 0, date = 0;
    dosimpl::PackDosTime(st.st_mtime, &time, &date);
    if (time == f->time && date == f->date) {
      struct timespec ts[2] = {{0, UTIME_OMIT}, st.st_mtim};
      if (futimens(f->fd, ts) == 0) f->stamped = false;  // close must not round it to 2 s again
    }
  }
  return 0;
}

int DosGetFileSize64(uint16_t handle, uint64_t* size) {
  dosimpl::OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return kDosErrAccessDenied;
  *size = uint64_t(st.st_size);
  return 0;
}

}  // namespace platform
