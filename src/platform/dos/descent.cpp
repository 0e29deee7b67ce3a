/*
 * Decides whether a DOS path is reached from a base directory through real directories alone, with
 * no symbolic link or change of mount below the base. DosCheckDescent compares the parsed paths,
 * resolves the base, then opens one component at a time relative to the last descriptor and
 * compares its MountOf result with the base's. The first obstacle ends the walk; kMissing also
 * covers unparsable paths and paths outside the base.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <string>

#include "platform/dos/dir_names.h"
#include "platform/dos/dos_descent.h"
#include "platform/dos/path_resolve.h"

namespace platform {
namespace {

struct Mount {
  dev_t dev = 0;
  uint64_t id = 0;  // 0 when the kernel does not tell the mount
  bool root = false;
};

bool MountOf(int fd, Mount* out) {
  struct statx sx {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_MNT_ID, &sx) != 0) return false;
  out->dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  out->id = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
  // Without the mask bit the kernel does not report this attribute, and the device and mount id
  // must decide.
  out->root = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
  return true;
}

}  // namespace

DosDescent DosCheckDescent(const char* base, const char* path) {
  dosimpl::DosPathParts b, p;
  if (dosimpl::ParseDosPath(base ? base : "", false, &b) != 0 || dosimpl::ParseDosPath(path ? path : "", false, &p) != 0)
    return DosDescent::kMissing;
  if (b.drive != p.drive || p.comps.size() < b.comps.size()) return DosDescent::kMissing;
  for (size_t i = 0; i < b.comps.size(); ++i)
    if (b.comps[i] != p.comps[i]) return DosDescent::kMissing;
  dosimpl::HostDir dir;
  if (dosimpl::ResolveDir(b.drive, b.comps, b.comps.size(), &dir) != 0) return DosDescent::kMissing;
  Mount start;
  if (!MountOf(dir.fd.Get(), &start)) return DosDescent::kMissing;
  dosimpl::UniqueFd cur = std::move(dir.fd);
  bool reserved = dir.reserves_work_names;
  for (size_t i = b.comps.size(); i < p.comps.size(); ++i) {
    std::string host;
    struct stat lst {};
    if (dosimpl::FindHostEntry(cur.Get(), reserved, p.comps[i], &host, &lst) != 0) return DosDescent::kMissing;
    if (S_ISLNK(lst.st_mode)) return DosDescent::kLink;
    if (!S_ISDIR(lst.st_mode)) return DosDescent::kMissing;
    const int fd = openat(cur.Get(), host.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The entry may have been replaced since its lstat; a link put there fails the open, so either
    // errno counts as a link.
    if (fd < 0) return errno == ELOOP || errno == ENOTDIR ? DosDescent::kLink : DosDescent::kMissing;
    dosimpl::UniqueFd next(fd);
    Mount m;
    if (!MountOf(next.Get(), &m)) return DosDescent::kMissing;
    // A bind mount of the same file system keeps the device: its own mount tells it.
    if (m.dev != start.dev || m.root || (m.id != 0 && start.id != 0 && m.id != start.id))
      return DosDescent::kOtherFileSystem;
    cur = std::move(next);
    // Work file names can be reserved only in the starting directory, not below it.
    reserved = false;
  }
  return DosDescent::kInside;
}

}  // namespace platform
