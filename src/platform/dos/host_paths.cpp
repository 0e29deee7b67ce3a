// The host side of paths, for the launcher: DOS path <-> host path, the
// environment as a DOS program sees it, work file places.
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/dir_names.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_roots.h"
#include "platform/dos/machine_tables.h"
#include "platform/dos/path_resolve.h"
#include "platform/dos/work_files.h"
#include "platform/sjis/sjis.h"

namespace platform {

int DosToHostPath(std::string_view dos_path, std::string* host_path) {
  dosimpl::HostEntry e;
  int r = dosimpl::ResolveEntry(dos_path, false, &e);
  if (r != 0) return r;
  if (e.name.empty()) {
    *host_path = dosimpl::HostPathOf(e.dir);
    return 0;
  }
  if (e.work_file) {
    *host_path = e.host_path;
    return 0;
  }
  if (e.exists && S_ISLNK(e.lst.st_mode)) {
    // Whatever runs with this path must not be led out of the drive.
    dosimpl::UniqueFd target;
    int f = dosimpl::OpenLinkTarget(e.dir, e.host_name, O_PATH, &target);
    if (f == 0) {
      std::string real = dosimpl::RealPathOf(target.Get());
      if (!real.empty()) {
        *host_path = real;
        return 0;
      }
    } else if (f != ENOENT) {
      return kDosErrAccessDenied;
    }
  }
  *host_path = dosimpl::JoinHost(dosimpl::HostPathOf(e.dir), e.host_name);
  return 0;
}

namespace {

constexpr size_t kDosPathMax = 64;

// The drive whose root holds the real path (the most specific root; SUBST
// drives are not chosen), and the path below that root ("" for the root).
bool DriveHolding(const std::string& host_path, int* drive, dosimpl::RootRef* root, std::string* rest) {
  char real_buf[PATH_MAX];
  if (!realpath(host_path.c_str(), real_buf)) return false;
  const std::string real = real_buf;
  int best = -1;
  std::string best_real;
  for (int d = 0; d < kDriveCount; ++d) {
    const dosimpl::HostDriveRecord* rec = dosimpl::MappedDrive(d);
    if (!rec || (rec->flags & dosimpl::kDriveSubst)) continue;
    dosimpl::RootRef r;
    if (dosimpl::DriveRootQuiet(d, &r) != 0) continue;
    std::string root_real = dosimpl::AnchorRealPath(*r);
    if (!dosimpl::Inside(root_real, real)) continue;
    if (best < 0 || root_real.size() > best_real.size()) {
      best = d;
      *root = r;
      best_real = root_real;
    }
  }
  if (best < 0) return false;
  *drive = best;
  *rest = real.size() > best_real.size() ? real.substr(best_real == "/" ? 1 : best_real.size() + 1) : "";
  return true;
}

// The components of a relative host path.
std::vector<std::string> Components(const std::string& rest) {
  std::vector<std::string> parts;
  for (size_t pos = 0; pos < rest.size();) {
    size_t slash = rest.find('/', pos);
    if (slash == std::string::npos) slash = rest.size();
    parts.push_back(rest.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return parts;
}

}  // namespace

int HostToDosPath(const std::string& host_path, std::string* dos_path) {
  int drive = -1;
  dosimpl::RootRef root;
  std::string rest;
  if (!DriveHolding(host_path, &drive, &root, &rest)) return kDosErrPathNotFound;
  std::string dos = std::string(1, char('A' + drive)) + ":\\";
  const std::vector<std::string> parts = Components(rest);
  // Named from the root down, each directory opened from the one before it.
  dosimpl::UniqueFd cur;
  for (size_t i = 0; i < parts.size(); ++i) {
    const int at = cur ? cur.Get() : root->fd.Get();
    const bool reserved = i == 0 && !dosimpl::DriveIsDosMedia(drive);
    std::string name;
    if (dosimpl::DosNameOf(at, reserved, parts[i], &name) != 0) return kDosErrPathNotFound;
    if (i > 0) dos += '\\';
    dos += name;
    if (i + 1 < parts.size()) {
      int fd = openat(at, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return kDosErrPathNotFound;
      cur.Reset(fd);
    }
  }
  if (dos.size() > kDosPathMax) return kDosErrPathNotFound;
  *dos_path = dos;
  return 0;
}

bool HostPathOnADrive(const std::string& host_path) {
  int drive = -1;
  dosimpl::RootRef root;
  std::string rest;
  if (!DriveHolding(host_path, &drive, &root, &rest)) return false;
  // Without reading a directory: a name that is no 8.3 name shows as an
  // alias, whose name part never passes eight bytes whatever its number.
  size_t longest = 3;  // "X:\"
  const std::vector<std::string> parts = Components(rest);
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string sjis;
    const dosimpl::AliasParts alias = dosimpl::AliasPartsOf(parts[i]);
    longest += (i > 0 ? 1 : 0) + (dosimpl::HostNameAs83(parts[i], &sjis) ? sjis.size()
                                                                           : 8 + (alias.ext.empty() ? 0 : 1 + alias.ext.size()));
  }
  if (longest <= kDosPathMax) return true;
  std::string dos;
  return HostToDosPath(host_path, &dos) == 0;
}

bool DosGetEnv(std::string_view name, std::string* value) {
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return false;
  if (name == "ZOL" || name == "TMP" || name == "TEMP") {
    if (v[0] != '/') {
      Utf8ToSjis(v, value);
      return true;
    }
    return HostToDosPath(v, value) == 0;
  }
  Utf8ToSjis(v, value);
  return true;
}

int DosWorkFileHostPath(int drive, const char* name, std::string* host_path) {
  std::string canon;
  if (!dosimpl::CanonicalComponent(name[0] == '\\' ? name + 1 : name, false, &canon)) return kDosErrPathNotFound;
  dosimpl::RootRef root;
  int r = dosimpl::DriveRoot(drive, &root);
  if (r != 0) return r;
  const std::string real = dosimpl::AnchorRealPath(*root);
  const bool reserved = !dosimpl::DriveIsDosMedia(drive);
  if (!reserved || !dosimpl::IsRootWorkFile(canon)) {
    std::string host;
    if (dosimpl::FindHostName(root->fd.Get(), reserved, canon, &host) != 0) host = dosimpl::SjisToHostName(canon);
    *host_path = dosimpl::JoinHost(real, host);
  } else {
    *host_path = dosimpl::WorkFileHostPath(real, canon);
  }
  return 0;
}

}  // namespace platform
