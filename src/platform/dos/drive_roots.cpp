#include "platform/dos/drive_roots.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/critical_internal.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_types.h"
#include "platform/dos/machine_tables.h"
#include "platform/dos/path_resolve.h"

namespace platform::dosimpl {
namespace {

uint32_t FlagsOf(int drive) {
  const HostDriveRecord* r = MappedDrive(drive);
  return r ? r->flags : 0;
}

// Each fixed drive's root, held open, so that most services find it again
// with one stat. It is used only while the configured path still leads to
// the same directory: a root renamed, removed or replaced is opened again.
// A descriptor keeps naming its directory wherever that moves, so what is
// resolved from it can never end outside. A removable drive's root is not
// held between calls: that would keep its medium from being unmounted.
struct KnownRoot {
  std::string host_root;
  RootRef root;
};
KnownRoot g_known[26];

int OpenAnchor(int fd, std::string path_hint, RootRef* root) {
  auto anchor = std::make_shared<RootAnchor>();
  anchor->fd.Reset(fd);
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  anchor->dev = st.st_dev;
  anchor->ino = st.st_ino;
  anchor->path_hint = std::move(path_hint);
  *root = std::move(anchor);
  return 0;
}

// The root as it is now: 0, or an errno that says it is not there.
int LocateRoot(int drive, RootRef* root) {
  const HostDriveRecord* r = MappedDrive(drive);
  if (r->flags & kDriveSubst) {
    DosPathParts parts;
    int e = ParsePathOnDrive(r->subst_drive, r->subst_path, &parts);
    if (e != 0) return ENOENT;
    if (!MappedDrive(r->subst_drive)) return ENODEV;
    HostDir dir;
    dir.drive = r->subst_drive;
    int base = LocateRoot(r->subst_drive, &dir.root);  // the SUBST drive is the one not ready
    if (base != 0) return base;
    if (WalkDir(parts.comps, parts.comps.size(), &dir) != 0) return ENOENT;
    std::string hint = dir.root->path_hint;
    if (!dir.host_rel.empty()) hint = JoinHost(hint, dir.host_rel);
    return OpenAnchor(dir.fd.Release(), std::move(hint), root);
  }
  KnownRoot& k = g_known[drive];
  struct stat st;
  if (stat(r->host_root, &st) != 0) {
    k = KnownRoot{};
    return errno;
  }
  if (k.root && k.host_root == r->host_root && k.root->dev == st.st_dev && k.root->ino == st.st_ino) {
    k.root->located = st;
    k.root->located_fresh = true;
    *root = k.root;
    return 0;
  }
  k = KnownRoot{};
  int fd = open(r->host_root, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int e = OpenAnchor(fd, r->host_root, root);
  if (e != 0) return e;
  if (!(r->flags & kDriveRemovable)) k = KnownRoot{r->host_root, *root};
  return 0;
}

}  // namespace

bool Inside(const std::string& root, const std::string& p) {
  if (p.size() < root.size() || p.compare(0, root.size(), root) != 0) return false;
  return p.size() == root.size() || root == "/" || p[root.size()] == '/';
}

int DriveRoot(int drive, RootRef* root) {
  if (!MappedDrive(drive)) return kDosErrInvalidDrive;
  for (;;) {
    if (LocateRoot(drive, root) == 0) return 0;
    if (!AskRetry(drive, kCritNotReady, kCritAreaDos)) return kDosErrNotReady;
  }
}

int DriveRootQuiet(int drive, RootRef* root) {
  if (!MappedDrive(drive)) return ENODEV;
  return LocateRoot(drive, root);
}

bool DriveIsMapped(int drive) { return MappedDrive(drive) != nullptr; }

int BaseDrive(int drive) {
  const HostDriveRecord* r = MappedDrive(drive);
  return r && (r->flags & kDriveSubst) ? r->subst_drive : drive;
}

bool DriveIsReadOnly(int drive) {
  return ((FlagsOf(drive) | FlagsOf(BaseDrive(drive))) & kDriveReadOnly) != 0;
}
bool DriveIsRemovable(int drive) { return (FlagsOf(BaseDrive(drive)) & kDriveRemovable) != 0; }
bool DriveIsRemote(int drive) { return ((FlagsOf(drive) | FlagsOf(BaseDrive(drive))) & kDriveRemote) != 0; }
bool DriveIsDosMedia(int drive) { return (FlagsOf(BaseDrive(drive)) & kDriveDosMedia) != 0; }

}  // namespace platform::dosimpl
