// Walks over a drive's directories: subdirectories only, each directory
// opened from the drive's root in one call without following links.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/dos/beneath.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/slot_order.h"
#include "platform/dos/dos_types.h"
#include "platform/dos/dos_walk.h"
#include "platform/dos/drive_roots.h"
#include "platform/dos/handles.h"
#include "platform/dos/host_fs_kind.h"
#include "platform/dos/machine_tables.h"
#include "platform/dos/path_resolve.h"
#include "platform/dos/walk_dirs.h"
#include "platform/memory/machine_tick.h"

namespace platform {
namespace {

constexpr int64_t kNsPerSecond = 1000000000;
// File systems stamp changes with a clock that lags the real one by a tick:
// a stamp taken now is set this much earlier.
constexpr int64_t kClockSlack = kNsPerSecond;

// Where DosWalkList notes the directories it opens, or null when nobody asked. The vector is the
// caller's and must live until DosWalkRecordListed is given another one or null.
std::vector<std::string>* g_listed = nullptr;

// Nanoseconds in one number, so stamps compare as plain integers: 2 s and 5 ns give 2000000005.
int64_t StampOf(const struct timespec& t) { return int64_t(t.tv_sec) * kNsPerSecond + t.tv_nsec; }

// Whether the entry `host` of the directory is one to walk or to enter as a
// link; false for everything else.
bool SubdirKind(const dosimpl::HostDir& dir, const std::string& host, uint8_t d_type, bool* link) {
  *link = false;
  // Some file systems leave the type out of their listings, so an lstat has to tell. A link found
  // that way falls through to the target test below, like one listed as DT_LNK.
  if (d_type == DT_UNKNOWN) {
    struct stat st;
    if (fstatat(dir.fd.Get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode)) return false;
  } else if (d_type == DT_DIR) {
    return true;
  } else if (d_type != DT_LNK) {
    return false;
  }
  // O_DIRECTORY makes the open fail for a link to a file; a dangling link or one leading outside
  // the drive fails as well, and all of these are left out of the walk.
  dosimpl::UniqueFd target;
  if (dosimpl::OpenLinkTarget(dir, host, O_PATH | O_DIRECTORY, &target) != 0) return false;
  *link = true;
  return true;
}

}  // namespace

namespace dosimpl {

// The root is stored in dir before the directory is opened, so after a refused open the caller can
// still try again from dir->root, as DosWalkList does. dir->rel is not filled: a walk carries only
// the length of its DOS path.
int OpenWalkDir(const DosWalkDir& walk, int flags, HostDir* dir, struct stat* st) {
  dir->drive = walk.drive;
  dir->host_rel = walk.where;
  if (int r = DriveRoot(walk.drive, &dir->root); r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
  const int e = OpenBeneathNoLinks(*dir->root, walk.where, flags | O_DIRECTORY, &dir->fd);
  if (e != 0) return e == EACCES ? kDosErrAccessDenied : kDosErrPathNotFound;
  return fstat(dir->fd.Get(), st) == 0 ? 0 : kDosErrPathNotFound;
}

// Needs the directory open for reading, not O_PATH. The slot order is applied before the names are
// computed, since ComputeNames takes the items over, and work names are reserved only at the root
// of a drive that is not DOS media.
int ReadWalkNames(const struct stat& st, HostDir* dir, DirNames* names) {
  HostItems items;
  if (int e = ReadFreshHostItems(dir->fd.Get(), &items); e != 0)
    return e == EACCES ? kDosErrAccessDenied : kDosErrPathNotFound;
  dir->reserves_work_names = dir->host_rel.empty() && !DriveIsDosMedia(dir->drive);
  OrderBySlots(st, &items);
  ComputeNames(std::move(items), names, dir->reserves_work_names);
  return 0;
}

bool WalkBelow(const DosWalkDir& walk, const NameEntry& e, DosWalkDir* out) {
  // The length up to and including the separator, which the root does not need. With dos_length 3
  // and an entry "BIN", below is 4 and the new length 7; from the root it is 0 and 3.
  const size_t below = walk.dos_length + (walk.dos_length ? 1 : 0);
  // An entry without a DOS name cannot be reached by a DOS path, and neither can one whose path
  // would exceed the drive's limit.
  if (e.dos.empty() || below + e.dos.size() > MaxCurrentRel(walk.drive)) return false;
  if (out) *out = DosWalkDir{walk.drive, JoinRel(walk.where, e.host), below + e.dos.size()};
  return true;
}

}  // namespace dosimpl

int DosWalkStart(const char* dos_path, DosWalkDir* out) {
  MachineTick();
  dosimpl::DosPathParts parts;
  if (int r = dosimpl::ParseDosPath(dos_path ? dos_path : "", false, &parts); r != 0) return kDosErrPathNotFound;
  dosimpl::HostDir dir;
  if (int r = dosimpl::ResolveDir(parts.drive, parts.comps, parts.comps.size(), &dir); r != 0) return r;
  out->drive = parts.drive;
  out->where = dir.host_rel;
  // Counted on the canonical DOS path, not on the host path, whose long names may give another
  // length; WalkBelow measures its limit from here.
  out->dos_length = dir.rel.size();
  // A directory reached through a link is entered, never walked from.
  dosimpl::UniqueFd check;
  if (dosimpl::OpenBeneathNoLinks(*dir.root, out->where, O_PATH | O_DIRECTORY, &check) != 0) return kDosErrPathNotFound;
  return 0;
}

// After an error the list is empty, but facts->change may still be set, as for a directory that
// exists and may not be read.
int DosWalkList(const DosWalkDir& walk, std::vector<DosSubdir>* out, DosDirFacts* facts) {
  MachineTick();
  out->clear();
  *facts = DosDirFacts{};
  dosimpl::HostDir dir;
  struct stat st;
  int r = dosimpl::OpenWalkDir(walk, O_RDONLY, &dir, &st);
  if (r == kDosErrAccessDenied) {
    // O_PATH asks no read permission of the directory itself, so one that cannot be listed can
    // still give its change time.
    dosimpl::UniqueFd seen;
    if (dosimpl::OpenBeneathNoLinks(*dir.root, walk.where, O_PATH | O_DIRECTORY, &seen) == 0 &&
        fstat(seen.Get(), &st) == 0)
      facts->change = StampOf(st.st_ctim);
    return r;
  }
  if (r != 0) return r;
  facts->change = StampOf(st.st_ctim);
  if (g_listed) g_listed->push_back(walk.where);
  // Reported as a success with no subdirectories, so the walk ends here; kernel_fs tells this
  // apart from a directory that has none.
  if (dosimpl::IsKernelFileSystem(dir.fd.Get())) {
    facts->kernel_fs = true;
    return 0;
  }
  auto names = std::make_shared<dosimpl::DirNames>();
  if (int e = dosimpl::ReadWalkNames(st, &dir, names.get()); e != 0) return e;
  for (const dosimpl::NameEntry& e : names->entries) {
    bool link = false;
    if (!dosimpl::WalkBelow(walk, e)) continue;  // could never be entered
    if (!SubdirKind(dir, e.host, e.d_type, &link)) continue;
    DosSubdir& s = out->emplace_back();
    std::memset(s.name, 0, sizeof s.name);
    std::memcpy(s.name, e.dos.data(), e.dos.size() < 12 ? e.dos.size() : 12);
    s.hidden = e.host[0] == '.';
    s.link = link;
    // Only a real directory gets a place to walk on from. A link keeps the default dir, which
    // stops the walk from going round in circles through it.
    if (!link) dosimpl::WalkBelow(walk, e, &s.dir);
  }
  // The names stay known for the ordinary services that look here next.
  dosimpl::RememberNames(st, dir.reserves_work_names, std::move(names));
  return 0;
}

// Opened with O_PATH, so the stamp is had without the right to list. Every failure, an unmapped
// drive included, comes back as path not found.
int DosWalkChangeStamp(const DosWalkDir& walk, int64_t* stamp) {
  MachineTick();
  dosimpl::HostDir dir;
  struct stat st;
  if (dosimpl::OpenWalkDir(walk, O_PATH, &dir, &st) != 0) return kDosErrPathNotFound;
  *stamp = StampOf(st.st_ctim);
  return 0;
}

// The time is from the lstat, so a link gives its own time and not its target's, matching what
// DosSetFileStamp changes.
int DosFileStamp(const char* path, int64_t* stamp) {
  MachineTick();
  dosimpl::HostEntry e;
  if (int r = dosimpl::ResolveEntry(path, false, &e); r != 0) return r;
  if (!e.exists) return kDosErrFileNotFound;
  *stamp = StampOf(e.lst.st_mtim);
  return 0;
}

int DosHandleStamp(uint16_t handle, int64_t* stamp) {
  MachineTick();
  const dosimpl::OpenFile* f = dosimpl::FileOf(handle);
  if (!f) return kDosErrInvalidHandle;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return kDosErrAccessDenied;
  *stamp = StampOf(st.st_mtim);
  return 0;
}

int DosSetFileStamp(const char* path, int64_t stamp) {
  MachineTick();
  dosimpl::HostEntry e;
  if (int r = dosimpl::ResolveEntry(path, false, &e); r != 0) return r;
  if (!e.exists) return kDosErrFileNotFound;
  // Only a work file, which lies outside the drive, may be changed on a read-only drive.
  if (!e.work_file && dosimpl::DriveIsReadOnly(e.dir.drive)) return kDosErrAccessDenied;
  // The access time stays as it is; only the modification time is set. A stamp of 2500000000
  // splits into 2 s and 500000000 ns.
  struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(stamp / kNsPerSecond), long(stamp % kNsPerSecond)}};
  if (utimensat(e.AtFd(), e.AtName().c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return kDosErrAccessDenied;
  return 0;
}

void DosWalkRecordListed(std::vector<std::string>* out) { g_listed = out; }

int64_t DosStampNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Set back by a second, so that a change made right after this call does not get a stamp older
  // than the one returned.
  return StampOf(now) - kClockSlack;
}

}  // namespace platform
