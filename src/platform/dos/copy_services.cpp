// Services for copying files that MS-DOS does not offer: a temporary put in
// place of the destination when it is complete, the same-file test, the host
// facts (permission bits, exact time stamp) and the 64-bit size of an open file.
//
// The only things taken from the rest of the layer are its resolution
// (ResolveEntry, FollowLink, LongNameOfAlias), its handle table and its
// critical-error delivery.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

Temporary g_temporaries[dosimpl::kHandleCount];

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The real file a link at `path` (an entry of e's drive) leads to.
int FollowInside(const HostEntry& e, const std::string& path, std::string* real) {
  HostEntry link = e;
  link.host_path = path;
  int r = dosimpl::FollowLink(link, real);
  return r == 0 ? 0 : kDosErrAccessDenied;
}

// The host file a copy to `dest` stands for (it may not exist yet).
// *shown: false when the destination's 8.3 name shows another file than the target.
int CopyTarget(const char* dest, HostEntry* e, std::string* target, bool* shown = nullptr) {
  int r = dosimpl::ResolveEntry(dest, false, e);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (e->name.empty()) return kDosErrPathNotFound;
  if (e->work_file) return kDosErrAccessDenied;
  std::string long_name;
  if (dosimpl::LongNameOfAlias(e->name, &long_name) && (!e->exists || e->host_name != long_name)) {
    // The alias stands for its long name here too, whatever shows under
    // the same 8.3 name in this directory.
    *target = dosimpl::JoinHost(e->dir.host, long_name);
    if (shown) *shown = !e->exists;
  } else {
    if (shown) *shown = true;
    *target = e->host_path;
  }
  struct stat st;
  if (lstat(target->c_str(), &st) != 0) return errno == ENOENT ? 0 : kDosErrAccessDenied;
  if (S_ISLNK(st.st_mode)) {
    if ((r = FollowInside(*e, *target, target)) != 0) return r;
    if (stat(target->c_str(), &st) != 0) return kDosErrAccessDenied;
  }
  return S_ISREG(st.st_mode) ? 0 : kDosErrAccessDenied;  // directories, devices, pipes
}

// FNV-1a: a short, stable name for the temporary of a target.
uint64_t NameHash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string TemporaryPath(const std::string& target) {
  char name[40];
  std::snprintf(name, sizeof name, ".zol-copy-%016llx", static_cast<unsigned long long>(NameHash(BaseOf(target))));
  return dosimpl::JoinHost(DirOf(target), name);
}

int OpenTemporary(int drive, const std::string& path, int* fd) {
  int err = 0;
  int r = dosimpl::HostCall(drive, kCritAreaDirectory | kCritWrite, [&] {
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    *fd = open(path.c_str(), flags, 0666);
    // One left by a copy that never finished: nothing can still want it.
    if (*fd < 0 && errno == EEXIST && unlink(path.c_str()) == 0) *fd = open(path.c_str(), flags, 0666);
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

// The temporary at `path` is still the file open as `handle` (dev, ino).
bool StillOurs(const std::string& path, dev_t dev, ino_t ino) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev && st.st_ino == ino;
}

// Closes a temporary's handle (its time stamp goes on) and forgets it.
bool CloseTemporary(uint16_t handle, Temporary* temp, dosimpl::OpenFile* f) {
  Temporary* t = TemporaryOf(handle);
  if (!t) return false;
  *temp = std::move(*t);
  *t = Temporary{};
  *f = *dosimpl::FileOf(handle);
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
  HostEntry e;
  std::string target;
  bool shown = true;
  int r = CopyTarget(dest, &e, &target, &shown);
  if (r != 0) return r;
  if (!dosimpl::HandleFree()) return kDosErrTooManyOpenFiles;
  if ((r = dosimpl::CheckWritable(e.dir.drive, kCritAreaDirectory)) != 0) return r;
  const std::string path = TemporaryPath(target);
  int fd = -1;
  if ((r = OpenTemporary(e.dir.drive, path, &fd)) != 0) return r;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    unlink(path.c_str());
    return kDosErrAccessDenied;
  }
  dosimpl::OpenFile f;
  f.fd = fd;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.access = kOpenReadWrite;
  f.drive = e.dir.drive;
  *handle = dosimpl::AddHandle(f);
  Temporary& t = g_temporaries[*handle];
  t = Temporary{};
  t.used = true;
  t.path = path;
  t.dir = DirOf(target);
  t.target = target;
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
  dosimpl::OpenFile f;
  if (!CloseTemporary(handle, &temp, &f)) return kDosErrInvalidHandle;
  // The temporary must still be ours, or nothing is put anywhere.
  int r = StillOurs(temp.path, f.dev, f.ino) ? 0 : kDosErrAccessDenied;
  if (r == 0) {
    int err = 0;
    int c = dosimpl::HostCall(f.drive, kCritAreaDirectory | kCritWrite, [&] {
      return rename(temp.path.c_str(), temp.target.c_str()) == 0 ? 0 : errno;
    }, &err);
    r = c > 0 ? c : c < 0 ? dosimpl::DosErrorOf(err, kDosErrPathNotFound) : 0;
  }
  if (r != 0 && StillOurs(temp.path, f.dev, f.ino)) unlink(temp.path.c_str());
  dosimpl::ForgetDir(temp.dir);
  if (shown) *shown = temp.shown;
  return r;
}

int DosDiscardTemporary(uint16_t handle) {
  MachineTick();
  Temporary temp;
  dosimpl::OpenFile f;
  if (!CloseTemporary(handle, &temp, &f)) return kDosErrInvalidHandle;
  if (StillOurs(temp.path, f.dev, f.ino)) unlink(temp.path.c_str());
  dosimpl::ForgetDir(temp.dir);
  return 0;
}

bool DosIsSameFile(const char* source, const char* dest) {
  HostEntry s;
  if (dosimpl::ResolveEntry(source, false, &s) != 0 || !s.exists) return false;
  HostEntry d;
  std::string target;
  if (CopyTarget(dest, &d, &target) != 0) return false;
  struct stat ss, ds;
  if (stat(s.host_path.c_str(), &ss) != 0 || stat(target.c_str(), &ds) != 0) return false;
  return ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino;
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
  struct stat st;
  if (stat(s.host_path.c_str(), &st) != 0) return kDosErrFileNotFound;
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
