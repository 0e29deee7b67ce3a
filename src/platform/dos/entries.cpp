// Entries by name: delete, rename or move, attributes (41h, 56h, 43h).
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/dos/critical_internal.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/path_resolve.h"
#include "platform/dos/shown_entry.h"
#include "platform/memory/machine_tick.h"

namespace platform {
namespace {

// Deletes and renames entries and gets or sets their attributes, one DOS call per function. Each
// resolves the DOS path to a HostEntry, which holds the directory open, then applies the DOS rules
// and only then makes the host change through HostCall. Later steps work from that open directory
// rather than walking the path again. Delete and rename also report a successful change to
// DirChange, which is made before the host call, and Finish turns the outcome into a DOS error.
int Resolve(const char* path, dosimpl::HostEntry* e) {
  int r = dosimpl::ResolveEntry(path, false, e);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (e->name.empty()) return kDosErrFileNotFound;
  return 0;
}

// A positive result is already a DOS error and passes through, a negative one means that err holds
// a host errno to translate, and 0 is success.
int Finish(int r, int err, int missing = kDosErrFileNotFound) {
  if (r > 0) return r;
  return r < 0 ? dosimpl::DosErrorOf(err, missing) : 0;
}

}  // namespace

int DosDelete(const char* path) {
  MachineTick();
  dosimpl::HostEntry e;
  int r = Resolve(path, &e);
  if (r != 0) return r;
  if (!e.exists) return kDosErrFileNotFound;
  if (S_ISDIR(e.lst.st_mode)) return kDosErrAccessDenied;
  // A link is exempt because its own mode bits say nothing about the file it leads to.
  if (!S_ISLNK(e.lst.st_mode) && !(e.lst.st_mode & S_IWUSR)) return kDosErrAccessDenied;  // read-only
  if (!e.work_file && (r = dosimpl::CheckWritable(e.dir.drive, kCritAreaDirectory)) != 0) return r;
  int err = 0;
  dosimpl::DirChange change(e.dir.fd.Get());
  // unlink never follows a link: deleting a link removes the link only.
  r = dosimpl::HostCall(e.dir.drive, kCritAreaDirectory | kCritWrite, [&] {
    return unlinkat(e.AtFd(), e.AtName().c_str(), 0) == 0 ? 0 : errno;
  }, &err);
  // Reported only after success, so a failed delete leaves the name in the listing.
  if (r == 0 && !e.work_file) change.Removed(e.host_name);
  return Finish(r, err);
}

int DosRename(const char* from, const char* to) {
  MachineTick();
  dosimpl::HostEntry a, b;
  int r = Resolve(from, &a);
  if (r != 0) return r;
  if (!a.exists) return kDosErrFileNotFound;
  // Not through Resolve: a target that names a root is answered below with path not found, where
  // Resolve would say file not found. A missing target is the normal case.
  r = dosimpl::ResolveEntry(to, false, &b);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (a.dir.drive != b.dir.drive) return kDosErrNotSameDevice;
  if (b.name.empty()) return kDosErrPathNotFound;
  if (b.exists || a.work_file || b.work_file) return kDosErrAccessDenied;
  if ((r = dosimpl::CheckWritable(a.dir.drive, kCritAreaDirectory)) != 0) return r;
  int err = 0;
  const uint8_t type = S_ISDIR(a.lst.st_mode) ? DT_DIR : S_ISLNK(a.lst.st_mode) ? DT_LNK : DT_REG;
  // Both names in one directory: one change of its listing, not two.
  struct stat adir, bdir;
  // Two descriptors can stand for one directory, so device and inode decide. If either fstat
  // fails, the directories count as different and each gets its own change.
  const bool one_dir = fstat(a.dir.fd.Get(), &adir) == 0 && fstat(b.dir.fd.Get(), &bdir) == 0 &&
                       adir.st_dev == bdir.st_dev && adir.st_ino == bdir.st_ino;
  dosimpl::DirChange out_of(a.dir.fd.Get());
  std::optional<dosimpl::DirChange> into;
  if (!one_dir) into.emplace(b.dir.fd.Get());
  r = dosimpl::HostCall(a.dir.drive, kCritAreaDirectory | kCritWrite, [&] {
    // RENAME_NOREPLACE: a name that appeared since the look-up is not overwritten.
    return renameat2(a.AtFd(), a.AtName().c_str(), b.AtFd(), b.AtName().c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
  }, &err);
  if (r == 0 && one_dir) out_of.Renamed(a.host_name, b.host_name, type, false);
  if (r == 0 && !one_dir) {
    out_of.Removed(a.host_name);
    into->Added(b.host_name, type);
  }
  return Finish(r, err);
}

int DosGetAttributes(const char* path, uint8_t* attr) {
  MachineTick();
  dosimpl::HostEntry e;
  int r = Resolve(path, &e);
  if (r != 0) return r;
  if (!e.exists) return kDosErrFileNotFound;
  *attr = dosimpl::ShowEntry(e).attr;
  return 0;
}

int DosSetAttributes(const char* path, uint8_t attr) {
  MachineTick();
  dosimpl::HostEntry e;
  int r = Resolve(path, &e);
  if (r != 0) return r;
  if (!e.exists) return kDosErrFileNotFound;
  // What carries the attributes, held open: the entry itself, or for a link
  // the file inside the drive it leads to (a link to anything else has none).
  dosimpl::UniqueFd target;
  struct stat st;
  if (S_ISLNK(e.lst.st_mode)) {
    if (e.work_file || dosimpl::OpenLinkTarget(e.dir, e.host_name, O_PATH, &target) != 0 ||
        fstat(target.Get(), &st) != 0 || !S_ISREG(st.st_mode))
      return kDosErrAccessDenied;
  } else {
    // O_PATH with O_NOFOLLOW does not fail on a link but opens the link itself, which is why the
    // mode is checked again below.
    int fd = openat(e.AtFd(), e.AtName().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return kDosErrFileNotFound;
    target.Reset(fd);
    if (fstat(fd, &st) != 0 || S_ISLNK(st.st_mode)) return kDosErrAccessDenied;  // swapped for a link meanwhile
  }
  // The volume bit is never accepted, and the directory bit only for something that already is a
  // directory.
  if ((attr & kAttrVolume) || ((attr & kAttrDirectory) && !S_ISDIR(st.st_mode))) return kDosErrAccessDenied;
  if ((r = dosimpl::CheckWritable(e.dir.drive, kCritAreaDirectory)) != 0) return r;
  int err = 0;
  // Works on the descriptor held since the checks, so the file that was examined is the one
  // changed, even if its name has moved meanwhile.
  r = dosimpl::HostCall(e.dir.drive, kCritAreaDirectory | kCritWrite,
                        [&] { return dosimpl::SetAttr(target.Get(), st, attr); }, &err);
  return Finish(r, err);
}

}  // namespace platform
