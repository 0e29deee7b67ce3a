// Handles: create, open, close, read, write, seek, time stamps (3Ch-42h, 57h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/critical_internal.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos.h"
#include "platform/dos/handles.h"
#include "platform/dos/host_fd.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/path_resolve.h"
#include "platform/dos/walk_memo.h"
#include "platform/dos/work_files.h"
#include "platform/workfiles/safe_files.h"
#include "platform/memory/machine_tick.h"

namespace platform {
namespace {

using dosimpl::HostCall;
using dosimpl::HostEntry;
using dosimpl::OpenFile;

// Implements the DOS handle calls on top of host descriptors. Create and open resolve the path,
// check that it leads to a regular file, open it and register an OpenFile; the other calls find
// that record again through FileOf. Host work on drives mostly runs inside HostCall, whose
// positive results are DOS errors and whose negative ones leave an errno to translate. A free
// handle is checked for before anything is created or truncated. Work files are written under a
// temporary name and put in place by DosClose.
constexpr uint8_t kSettable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// Device and inode together identify a file whatever name it was reached by.
bool SameFile(int fd, const struct stat& st) {
  struct stat now;
  return fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

// Opens the file held as target for reading or writing: through its /proc
// name, which reaches that inode and no other; where there is no /proc,
// through the entry again, checked to be the same file. -1 with errno.
int Reopen(const HostEntry& e, int target, const struct stat& st, int flags) {
  int fd = open(dosimpl::FdPath(target).c_str(), flags | O_CLOEXEC | O_NOCTTY);
  // Only ENOENT leads on to the second way; any other failure, such as a refused permission, is
  // final.
  if (fd >= 0 || errno != ENOENT) return fd;
  if (S_ISLNK(e.lst.st_mode)) {
    dosimpl::UniqueFd again;
    if (dosimpl::OpenLinkTarget(e.dir, e.host_name, flags | O_NOCTTY, &again) != 0) return -1;
    fd = again.Release();
  } else {
    fd = openat(e.AtFd(), e.AtName().c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  }
  // A different file under the name now is reported as ENOENT, as if the one that was checked had
  // gone.
  if (fd >= 0 && !SameFile(fd, st)) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

// A plain entry the look-up saw as a regular file, opened for reading by its
// name at once, its lstat standing in for the look at what it is: O_NOFOLLOW
// keeps the name inside its directory, O_NONBLOCK keeps a pipe put in its
// place meanwhile from holding the open, and a descriptor that is not of the
// very file seen is closed again. -1 when the strict way is to be taken (it
// also reports what went wrong).
int OpenSeenRegular(const HostEntry& e) {
  if (!S_ISREG(e.lst.st_mode)) return -1;
  const int fd = openat(e.AtFd(), e.AtName().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat now;
  // The fcntl call clears O_NONBLOCK, which was wanted for the open alone, so later reads behave
  // as on any other handle. It comes last, once the file is known to be the one seen.
  if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != e.lst.st_dev || now.st_ino != e.lst.st_ino ||
      fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Runs open_call (a descriptor or -1 with errno) as a host call of the drive.
template <class OpenCall>
int OpenHost(int drive, uint16_t area, OpenCall open_call, int* fd) {
  int err = 0;
  int r = HostCall(drive, area, [&] {
    *fd = open_call();
    return *fd < 0 ? errno : 0;
  }, &err);
  if (r > 0) return r;
  if (r < 0) return dosimpl::DosErrorOf(err, kDosErrFileNotFound);
  return 0;
}

// fd is the file st was taken of (reopened through its /proc name).
int RegisterKnown(int fd, const struct stat& st, int drive, uint8_t access, uint16_t* handle) {
  OpenFile f;
  f.fd = fd;
  // Kept so that OpenForReading can recognise the file under any name when a create or a
  // truncating write asks about it.
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.access = access;
  f.drive = drive;
  *handle = dosimpl::AddHandle(f);
  return 0;
}

// Takes over fd: on failure it is closed here, so the caller must not close it again.
int Register(int fd, int drive, uint8_t access, uint16_t* handle) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return kDosErrAccessDenied;
  }
  return RegisterKnown(fd, st, drive, access, handle);
}

int CreateExisting(const HostEntry& e, uint8_t attr, int* fd) {
  dosimpl::UniqueFd target;
  struct stat st;
  int r = dosimpl::RegularTargetOf(e, &target, &st);
  // The look-up found the entry, so a missing file here is, for example, a link whose target is
  // gone. Create refuses that instead of making the target.
  if (r != 0) return r == kDosErrFileNotFound ? kDosErrAccessDenied : r;
  if (!(st.st_mode & S_IWUSR)) return kDosErrAccessDenied;
  // No copy may wipe its own source: a file open for reading here, under
  // whatever name, is never truncated.
  if (dosimpl::OpenForReading(st.st_dev, st.st_ino)) return kDosErrAccessDenied;
  // Opened without O_TRUNC: the contents go only in the separate call below, whose failure counts
  // as a data error and not a directory one.
  r = OpenHost(e.dir.drive, kCritAreaDirectory | kCritWrite, [&] { return Reopen(e, target.Get(), st, O_RDWR); }, fd);
  if (r != 0) return r;
  int err = 0;
  r = HostCall(e.dir.drive, kCritAreaData | kCritWrite, [&] { return ftruncate(*fd, 0) == 0 ? 0 : errno; }, &err);
  if (r == 0) dosimpl::SetAttr(*fd, st, attr);
  if (r != 0) {
    // The descriptor has not been registered yet, so it has to be closed on this path.
    close(*fd);
    return r > 0 ? r : dosimpl::DosErrorOf(err);
  }
  return 0;
}

int CreateNew(const HostEntry& e, uint8_t attr, int* fd) {
  dosimpl::DirChange change(e.dir.fd.Get());
  int r = OpenHost(e.dir.drive, kCritAreaDirectory | kCritWrite, [&] {
    // O_EXCL makes the open fail if the name has appeared since the look-up, so a file made by
    // someone else is not taken over.
    return openat(e.AtFd(), e.AtName().c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  }, fd);
  // With O_CREAT a missing file is no error, so "not found" can only mean the way to it, and DOS
  // has its own code for that.
  if (r == kDosErrFileNotFound) r = kDosErrPathNotFound;
  if (r != 0) return r;
  change.Added(e.host_name, DT_REG);
  if (attr & kSettable) {
    struct stat st;
    if (fstat(*fd, &st) == 0) dosimpl::SetAttr(*fd, st, attr);
  }
  return 0;
}

// Two cases count: entries the look-up marked as work files, and names that IsWorkFileName knows.
// Only the first kind skips the drive's write check, here and later through in_cache.
bool IsWorkFile(const HostEntry& e) { return e.work_file || dosimpl::IsWorkFileName(e.name); }

}  // namespace

namespace dosimpl {

int RegularTargetOf(const HostEntry& e, dosimpl::UniqueFd* target, struct stat* st) {
  if (S_ISLNK(e.lst.st_mode)) {
    if (e.work_file) return kDosErrAccessDenied;
    int r = dosimpl::OpenLinkTarget(e.dir, e.host_name, O_PATH, target);
    if (r == ENOENT) return kDosErrFileNotFound;
    if (r != 0) return kDosErrAccessDenied;
  } else {
    // O_PATH gives a descriptor to examine without really opening the file, so a pipe cannot block
    // and a device is not set off. A link put in place meanwhile is opened as itself and fails the
    // regular-file test.
    int fd = openat(e.AtFd(), e.AtName().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return kDosErrFileNotFound;
    target->Reset(fd);
  }
  if (fstat(target->Get(), st) != 0) return kDosErrFileNotFound;
  if (!S_ISREG(st->st_mode)) return kDosErrAccessDenied;  // directories, devices, pipes, links
  return 0;
}

int WriteHost(const OpenFile& f, const void* data, size_t count, size_t* put) {
  *put = 0;
  int err = 0;
  const int r = HostCall(f.drive, kCritAreaData | kCritWrite, [&] {
    // The count lives outside the lambda, so if HostCall runs it again, writing goes on after the
    // bytes already stored instead of repeating them.
    while (*put < count) {
      ssize_t n = write(f.fd, static_cast<const char*>(data) + *put, count - *put);
      if (n < 0) {
        if (errno == EINTR) continue;
        // A full disk (or a size limit) is a short write, not an error.
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return 0;
        return errno;
      }
      *put += size_t(n);
    }
    return 0;
  }, &err);
  if (r > 0) return r;
  return r < 0 ? DosErrorOf(err) : 0;
}

}  // namespace dosimpl

int DosCreate(const char* path, uint8_t attr, uint16_t* handle) {
  MachineTick();
  if (attr & (kAttrVolume | kAttrDirectory)) return kDosErrAccessDenied;
  HostEntry e;
  int r = dosimpl::ResolveEntry(path, false, &e);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (e.name.empty()) return kDosErrPathNotFound;
  // Asked before the file is made or emptied: without a free handle an existing file must keep its
  // contents.
  if (!dosimpl::HandleFree()) return kDosErrTooManyOpenFiles;
  if (!e.work_file && (r = dosimpl::CheckWritable(e.dir.drive, kCritAreaDirectory)) != 0) return r;
  int fd = -1;
  if (IsWorkFile(e)) {
    dosimpl::PendingWorkFile pending;
    if ((r = dosimpl::CreateWorkFile(e, attr, &fd, &pending)) != 0) return r;
    if ((r = Register(fd, e.dir.drive, kOpenReadWrite, handle)) != 0) {
      // Register has closed fd by now, but the temporary file and its directory descriptor still
      // belong to this function.
      DiscardReplacement(pending.dir_fd, pending.temp);
      close(pending.dir_fd);
      return r;
    }
    dosimpl::FileOf(*handle)->in_cache = e.work_file;
    // Ties the temporary file to the handle, so that DosClose can put it under its real name.
    dosimpl::KeepWorkFile(*handle, std::move(pending));
    return 0;
  }
  r = e.exists ? CreateExisting(e, attr, &fd) : CreateNew(e, attr, &fd);
  if (r != 0) return r;
  return Register(fd, e.dir.drive, kOpenReadWrite, handle);
}

int DosOpen(const char* path, uint8_t mode, uint16_t* handle) {
  MachineTick();
  // The low three bits are the access, the rest is dropped: 42h & 7 = 2.
  uint8_t access = mode & 7;
  if (access > kOpenReadWrite) return kDosErrInvalidAccess;
  HostEntry e;
  // Declared after e, so it is destroyed first and its pointer to e.dir is still valid when it
  // runs.
  const dosimpl::KeepWalkedOnReturn keep(&e.dir);
  int r = dosimpl::ResolveEntry(path, false, &e);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (e.name.empty() || !e.exists) return kDosErrFileNotFound;
  if (IsWorkFile(e) && S_ISLNK(e.lst.st_mode)) return kDosErrAccessDenied;  // ours are never links
  // The short way for plain reads. If it gives no descriptor, or no handle is free, the strict way
  // below decides which error to report.
  if (access == kOpenRead && dosimpl::HandleFree()) {
    const int seen = OpenSeenRegular(e);
    if (seen >= 0) {
      if ((r = RegisterKnown(seen, e.lst, e.dir.drive, access, handle)) != 0) return r;
      dosimpl::FileOf(*handle)->in_cache = e.work_file;
      return 0;
    }
  }
  dosimpl::UniqueFd target;
  struct stat st;
  // Comes before the handle check, so a missing or unsuitable file is reported as such even when
  // all handles are taken.
  if ((r = dosimpl::RegularTargetOf(e, &target, &st)) != 0) return r;
  if (!dosimpl::HandleFree()) return kDosErrTooManyOpenFiles;
  if (access != kOpenRead) {
    if (!e.work_file && (r = dosimpl::CheckWritable(e.dir.drive, kCritAreaData)) != 0) return r;
    if (!(st.st_mode & S_IWUSR)) return kDosErrAccessDenied;
  }
  static const int kFlags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = -1;
  r = OpenHost(e.dir.drive, access == kOpenRead ? kCritAreaData : kCritAreaData | kCritWrite,
               [&] { return Reopen(e, target.Get(), st, kFlags[access]); }, &fd);
  if (r != 0) return r;
  if ((r = RegisterKnown(fd, st, e.dir.drive, access, handle)) != 0) return r;
  dosimpl::FileOf(*handle)->in_cache = e.work_file;
  return 0;
}

int DosClose(uint16_t handle) {
  MachineTick();
  OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  // Writes made after DosSetFileTime moved the host's time on, so the chosen stamp is applied once
  // more, as the last change before closing. UTIME_OMIT leaves the access time alone.
  if (f->stamped) {
    time_t t = dosimpl::UnpackDosTime(f->time, f->date);
    struct timespec ts[2] = {{0, UTIME_OMIT}, {t, 0}};
    futimens(f->fd, ts);
  }
  close(f->fd);
  *f = OpenFile{};
  // Runs after the descriptor is closed and the slot cleared, so the handle is free even if this
  // step fails; its error becomes the result of the close.
  return dosimpl::PutWorkFileInPlace(handle);
}

int DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
  MachineTick();
  *done = 0;
  OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  if (f->access == kOpenWrite) return kDosErrAccessDenied;
  size_t got = 0;
  int err = 0;
  int r = HostCall(f->drive, kCritAreaData, [&] {
    while (got < count) {
      ssize_t n = read(f->fd, static_cast<char*>(buffer) + got, count - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // End of file is no error: the call succeeds with fewer bytes than asked for, or with 0.
      if (n == 0) break;
      got += size_t(n);
    }
    return 0;
  }, &err);
  *done = uint16_t(got);
  if (r > 0) return r;
  return r < 0 ? dosimpl::DosErrorOf(err) : 0;
}

int DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
  MachineTick();
  *done = 0;
  OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  if (f->access == kOpenRead) return kDosErrAccessDenied;
  int r = f->in_cache ? 0 : dosimpl::CheckWritable(f->drive, kCritAreaData);
  if (r != 0) return r;
  int err = 0;
  if (count == 0) {  // truncate (or extend) at the current position
    // The same rule as in CreateExisting: contents that are still being read must not be cut away.
    if (dosimpl::OpenForReading(f->dev, f->ino, handle)) return kDosErrAccessDenied;
    r = HostCall(f->drive, kCritAreaData | kCritWrite, [&] {
      off_t pos = lseek(f->fd, 0, SEEK_CUR);
      // At position 100 of a 300-byte file this cuts it to 100 bytes; at position 500 it grows to
      // 500, the new part reading as zeros.
      return pos >= 0 && ftruncate(f->fd, pos) == 0 ? 0 : errno;
    }, &err);
    if (r > 0) return r;
    return r < 0 ? dosimpl::DosErrorOf(err) : 0;
  }
  size_t put = 0;
  // The number of bytes stored is handed back even when an error follows, and a full disk shows
  // only as a smaller number with result 0.
  r = dosimpl::WriteHost(*f, buffer, count, &put);
  *done = uint16_t(put);
  return r;
}

int DosSeek(uint16_t handle, uint8_t whence, int32_t offset, uint32_t* position) {
  MachineTick();
  OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // Must stand before the lseek, because whence indexes a table of three.
  if (whence > kSeekEnd) return kDosErrInvalidFunction;
  // The offset is signed in every mode: -128 from the end of a 1000-byte file gives 872. A result
  // before the start makes lseek fail and leaves the position unchanged.
  off_t pos = lseek(f->fd, off_t(offset), kWhence[whence]);
  if (pos < 0) return kDosErrInvalidFunction;
  *position = uint32_t(pos);
  return 0;
}

int DosGetFileTime(uint16_t handle, uint16_t* time, uint16_t* date) {
  MachineTick();
  OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  // Gives back exactly the values that were set, even if writes since then have changed the host's
  // time.
  if (f->stamped) {
    *time = f->time;
    *date = f->date;
    return 0;
  }
  struct stat st;
  if (fstat(f->fd, &st) != 0) return kDosErrAccessDenied;
  dosimpl::PackDosTime(st.st_mtime, time, date);
  return 0;
}

int DosSetFileTime(uint16_t handle, uint16_t time, uint16_t date) {
  MachineTick();
  OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  int r = f->in_cache ? 0 : dosimpl::CheckWritable(f->drive, kCritAreaDirectory);
  if (r != 0) return r;
  time_t t = dosimpl::UnpackDosTime(time, date);
  int err = 0;
  r = HostCall(f->drive, kCritAreaDirectory | kCritWrite, [&] {
    struct timespec ts[2] = {{0, UTIME_OMIT}, {t, 0}};
    return futimens(f->fd, ts) == 0 ? 0 : errno;
  }, &err);
  if (r > 0) return r;
  if (r < 0) return dosimpl::DosErrorOf(err);
  // Remembered only once the host has accepted the time; from here on DosGetFileTime answers from
  // these fields and DosClose applies them again.
  f->stamped = true;
  f->time = time;
  f->date = date;
  return 0;
}

}  // namespace platform
