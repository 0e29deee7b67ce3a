// Current drive and directory, making and removing directories (0Eh, 19h,
// 39h-3Bh, 47h). The current directory of every drive is kept in the shared
// current directory structure, so the launcher and the file manager agree.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/critical_internal.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos.h"
#include "platform/dos/drive_roots.h"
#include "platform/dos/machine_tables.h"
#include "platform/dos/path_resolve.h"
#include "platform/dos/work_files.h"
#include "platform/memory/machine_tick.h"

namespace platform {

// Changes and reports the current drive and directories, and makes and removes directories on the
// host. Path services first turn the DOS path into a host location, then either update the
// per-drive state or make a host call relative to an open directory descriptor. A failed step
// returns its error code at once, so later steps may rely on a mapped drive and a resolved entry.
int DosSetCurrentDrive(int drive) {
  MachineTick();
  if (!dosimpl::DriveIsMapped(drive)) return kDosErrInvalidDrive;
  dosimpl::SetCurrentDriveWord(drive);
  return 0;
}

int DosGetCurrentDrive() {
  MachineTick();
  return dosimpl::CurrentDrive();
}

int DosLastDrive() { return PeekW(SharedFar(kWordLastDrive)); }

int DosChangeDir(const char* path) {
  MachineTick();
  dosimpl::DosPathParts parts;
  int r = dosimpl::ParseDosPath(path, false, &parts);
  if (r != 0) return r;
  dosimpl::HostDir dir;
  r = dosimpl::ResolveDir(parts.drive, parts.comps, parts.comps.size(), &dir);
  if (r != 0) return r;
  // Checked before anything is stored, so a path too long for the drive's entry leaves the old
  // current directory in place.
  if (dir.rel.size() > dosimpl::MaxCurrentRel(parts.drive)) return kDosErrPathNotFound;
  dosimpl::SetCurrentRel(parts.drive, dir.rel.c_str());
  return 0;
}

int DosGetCurrentDir(int drive, char out[64]) {
  MachineTick();
  // The argument counts from 1 with 0 as the default, while the table counts from 0: 3 (C:)
  // becomes 2.
  int d = drive == 0 ? dosimpl::CurrentDrive() : drive - 1;
  if (!dosimpl::DriveIsMapped(d)) return kDosErrInvalidDrive;
  // strncpy adds no terminator when the source has 63 bytes or more, hence the explicit zero in
  // the last byte.
  std::strncpy(out, dosimpl::CurrentRel(d), 63);
  out[63] = 0;
  return 0;
}

int DosMakeDir(const char* path) {
  MachineTick();
  dosimpl::HostEntry e;
  int r = dosimpl::ResolveEntry(path, false, &e);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (e.name.empty()) return kDosErrAccessDenied;
  if (e.exists || e.work_file) return kDosErrAccessDenied;
  // Length of the new directory's path below the root: NEW in A\B gives 3 + 1 + 3 = 7, but in the
  // root just 3, without a separator.
  size_t rel = e.dir.rel.size() + (e.dir.rel.empty() ? 0 : 1) + e.name.size();
  if (rel > dosimpl::MaxCurrentRel(e.dir.drive)) return kDosErrPathNotFound;  // could never be entered
  if ((r = dosimpl::CheckWritable(e.dir.drive, kCritAreaDirectory)) != 0) return r;
  int err = 0;
  dosimpl::DirChange change(e.dir.fd.Get());
  r = dosimpl::HostCall(e.dir.drive, kCritAreaDirectory | kCritWrite, [&] {
    return mkdirat(e.dir.fd.Get(), e.host_name.c_str(), 0777) == 0 ? 0 : errno;
  }, &err);
  if (r == 0) change.Added(e.host_name, DT_DIR);
  // Positive results are already DOS codes; a negative one means err holds the host's errno, still
  // to be translated.
  if (r > 0) return r;
  return r < 0 ? dosimpl::DosErrorOf(err, kDosErrPathNotFound) : 0;
}

int DosRemoveDir(const char* path) {
  MachineTick();
  dosimpl::HostEntry e;
  int r = dosimpl::ResolveEntry(path, false, &e);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (e.name.empty()) {
    if (e.dir.rel.empty()) return kDosErrAccessDenied;  // the root
    // "X:\A\B\.." and the like: the directory itself.
    if (e.dir.rel == dosimpl::CurrentRel(e.dir.drive)) return kDosErrCurrentDirectory;
    return kDosErrAccessDenied;
  }
  if (!e.exists || !S_ISDIR(e.lst.st_mode)) return kDosErrPathNotFound;
  // Built in the form CurrentRel uses, without a leading backslash, so the two compare directly: B
  // inside A gives A\B.
  std::string rel = e.dir.rel.empty() ? e.name : e.dir.rel + "\\" + e.name;
  if (rel == dosimpl::CurrentRel(e.dir.drive)) return kDosErrCurrentDirectory;
  if ((r = dosimpl::CheckWritable(e.dir.drive, kCritAreaDirectory)) != 0) return r;
  int err = 0;
  dosimpl::DirChange change(e.dir.fd.Get());
  r = dosimpl::HostCall(e.dir.drive, kCritAreaDirectory | kCritWrite, [&] {
    // AT_REMOVEDIR makes this an rmdir, so the host itself refuses a directory that still has
    // entries.
    return unlinkat(e.AtFd(), e.AtName().c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
  }, &err);
  if (r == 0 && !e.work_file) change.Removed(e.host_name);
  // Device and inode come from the earlier lookup, since a removed entry can no longer be queried
  // by name.
  dosimpl::ForgetDir(e.lst.st_dev, e.lst.st_ino);
  if (r > 0) return r;
  return r < 0 ? dosimpl::DosErrorOf(err, kDosErrPathNotFound) : 0;
}

}  // namespace platform
