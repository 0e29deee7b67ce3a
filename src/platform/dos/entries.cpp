// Entries by name: delete, rename or move, attributes (41h, 56h, 43h).
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/critical_internal.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/path_resolve.h"
#include "platform/memory/machine_tick.h"

namespace platform {
namespace {

int Resolve(const char* path, dosimpl::HostEntry* e) {
  int r = dosimpl::ResolveEntry(path, false, e);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (e->name.empty()) return kDosErrFileNotFound;
  return 0;
}

int Finish(int r, int err, int missing = kDosErrFileNotFound) {
  if (r > 0) return r;
  return r < 0 ? dosimpl::DosErrorOf(err, missing) : 0;
}

// What an entry shows as: the target of a link to a file, else itself.
void ShownStat(const dosimpl::HostEntry& e, struct stat* st, bool* is_dir) {
  *st = e.lst;
  *is_dir = S_ISDIR(e.lst.st_mode);
  if (S_ISLNK(e.lst.st_mode)) {
    struct stat target;
    if (stat(e.host_path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) *st = target;
  }
}

}  // namespace

int DosDelete(const char* path) {
  MachineTick();
  dosimpl::HostEntry e;
  int r = Resolve(path, &e);
  if (r != 0) return r;
  if (!e.exists) return kDosErrFileNotFound;
  if (S_ISDIR(e.lst.st_mode)) return kDosErrAccessDenied;
  if (!S_ISLNK(e.lst.st_mode) && !(e.lst.st_mode & S_IWUSR)) return kDosErrAccessDenied;  // read-only
  if ((r = dosimpl::CheckWritable(e.dir.drive, kCritAreaDirectory)) != 0) return r;
  int err = 0;
  // unlink never follows a link: deleting a link removes the link only.
  r = dosimpl::HostCall(e.dir.drive, kCritAreaDirectory | kCritWrite, [&] {
    return unlink(e.host_path.c_str()) == 0 ? 0 : errno;
  }, &err);
  dosimpl::ForgetDir(e.dir.host);
  return Finish(r, err);
}

int DosRename(const char* from, const char* to) {
  MachineTick();
  dosimpl::HostEntry a, b;
  int r = Resolve(from, &a);
  if (r != 0) return r;
  if (!a.exists) return kDosErrFileNotFound;
  r = dosimpl::ResolveEntry(to, false, &b);
  if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  if (a.dir.drive != b.dir.drive) return kDosErrNotSameDevice;
  if (b.name.empty()) return kDosErrPathNotFound;
  if (b.exists || a.work_file || b.work_file) return kDosErrAccessDenied;
  if ((r = dosimpl::CheckWritable(a.dir.drive, kCritAreaDirectory)) != 0) return r;
  int err = 0;
  r = dosimpl::HostCall(a.dir.drive, kCritAreaDirectory | kCritWrite, [&] {
    // RENAME_NOREPLACE: a name that appeared since the look-up is not overwritten.
    return renameat2(AT_FDCWD, a.host_path.c_str(), AT_FDCWD, b.host_path.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                                         : errno;
  }, &err);
  dosimpl::ForgetDir(a.dir.host);
  dosimpl::ForgetDir(b.dir.host);
  return Finish(r, err);
}

int DosGetAttributes(const char* path, uint8_t* attr) {
  MachineTick();
  dosimpl::HostEntry e;
  int r = Resolve(path, &e);
  if (r != 0) return r;
  if (!e.exists) return kDosErrFileNotFound;
  struct stat st;
  bool is_dir;
  ShownStat(e, &st, &is_dir);
  *attr = dosimpl::AttrOf(e.host_path, e.host_name, st, is_dir);
  return 0;
}

int DosSetAttributes(const char* path, uint8_t attr) {
  MachineTick();
  dosimpl::HostEntry e;
  int r = Resolve(path, &e);
  if (r != 0) return r;
  if (!e.exists) return kDosErrFileNotFound;
  std::string target = e.host_path;
  struct stat st = e.lst;
  if (S_ISLNK(e.lst.st_mode)) {
    // Only a link to a file inside the drive carries attributes (its target's).
    if (dosimpl::FollowLink(e, &target) != 0 || stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return kDosErrAccessDenied;
  }
  if ((attr & kAttrVolume) || ((attr & kAttrDirectory) && !S_ISDIR(st.st_mode))) return kDosErrAccessDenied;
  if ((r = dosimpl::CheckWritable(e.dir.drive, kCritAreaDirectory)) != 0) return r;
  int err = 0;
  r = dosimpl::HostCall(e.dir.drive, kCritAreaDirectory | kCritWrite,
                        [&] { return dosimpl::SetAttr(target, st, attr); }, &err);
  return Finish(r, err);
}

}  // namespace platform
