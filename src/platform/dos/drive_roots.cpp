#include "platform/dos/drive_roots.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos/critical_internal.h"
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

// The real path of each plain drive's root as last found, so that most
// services resolve it with two stats instead of a readlink per component.
// It is used only while the configured path still leads to the same
// directory and the remembered real path still names that directory itself
// (not a link): a root renamed, removed or replaced is found again.
struct KnownRoot {
  std::string host_root;
  std::string real;
  dev_t dev = 0;
  ino_t ino = 0;
};
KnownRoot g_known[26];

bool SameDir(const struct stat& st, const KnownRoot& k) {
  return S_ISDIR(st.st_mode) && st.st_dev == k.dev && st.st_ino == k.ino;
}

bool StillKnown(int drive, const char* host_root, std::string* root) {
  if (drive < 0 || drive >= 26) return false;
  const KnownRoot& k = g_known[drive];
  if (k.real.empty() || k.host_root != host_root) return false;
  struct stat st;
  if (stat(host_root, &st) != 0 || !SameDir(st, k)) return false;
  if (lstat(k.real.c_str(), &st) != 0 || !SameDir(st, k)) return false;
  *root = k.real;
  return true;
}

void Remember(int drive, const char* host_root, const std::string& real, const struct stat& st) {
  if (drive < 0 || drive >= 26) return;
  g_known[drive] = {host_root, real, st.st_dev, st.st_ino};
}

// The root as it is now: 0, or an errno that says it is not there.
int LocateRoot(int drive, std::string* root) {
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
    *root = dir.host;
    return 0;
  }
  if (StillKnown(drive, r->host_root, root)) return 0;
  if (drive >= 0 && drive < 26) g_known[drive] = KnownRoot{};
  char real[PATH_MAX];
  if (!realpath(r->host_root, real)) return errno;
  struct stat st;
  if (stat(real, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  *root = real;
  Remember(drive, r->host_root, *root, st);
  return 0;
}

}  // namespace

bool Inside(const std::string& root, const std::string& p) {
  if (p.size() < root.size() || p.compare(0, root.size(), root) != 0) return false;
  return p.size() == root.size() || root == "/" || p[root.size()] == '/';
}

int DriveRoot(int drive, std::string* root) {
  if (!MappedDrive(drive)) return kDosErrInvalidDrive;
  for (;;) {
    if (LocateRoot(drive, root) == 0) return 0;
    if (!AskRetry(drive, kCritNotReady, kCritAreaDos)) return kDosErrNotReady;
  }
}

int DriveRootQuiet(int drive, std::string* root) {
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
