// The host side of paths, for the launcher: DOS path <-> host path, the
// environment as a DOS program sees it, work file places.
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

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

int HostToDosPath(const std::string& host_path, std::string* dos_path) {
  char real_buf[PATH_MAX];
  if (!realpath(host_path.c_str(), real_buf)) return kDosErrPathNotFound;
  std::string real = real_buf;
  int best = -1;
  dosimpl::RootRef best_root;
  std::string best_real;
  for (int d = 0; d < kDriveCount; ++d) {
    const dosimpl::HostDriveRecord* rec = dosimpl::MappedDrive(d);
    if (!rec || (rec->flags & dosimpl::kDriveSubst)) continue;
    dosimpl::RootRef root;
    if (dosimpl::DriveRootQuiet(d, &root) != 0) continue;
    std::string root_real = dosimpl::AnchorRealPath(*root);
    if (!dosimpl::Inside(root_real, real)) continue;
    if (best < 0 || root_real.size() > best_real.size()) {
      best = d;
      best_root = root;
      best_real = root_real;
    }
  }
  if (best < 0) return kDosErrPathNotFound;
  std::string dos = std::string(1, char('A' + best)) + ":\\";
  std::string rest = real.size() > best_real.size() ? real.substr(best_real == "/" ? 1 : best_real.size() + 1) : "";
  // Named from the root down, each directory opened from the one before it.
  dosimpl::UniqueFd cur;
  bool first = true;
  for (size_t pos = 0; pos < rest.size();) {
    size_t slash = rest.find('/', pos);
    if (slash == std::string::npos) slash = rest.size();
    std::string comp = rest.substr(pos, slash - pos);
    pos = slash + 1;
    const int at = cur ? cur.Get() : best_root->fd.Get();
    const bool reserved = first && !dosimpl::DriveIsDosMedia(best);
    std::string name;
    if (dosimpl::DosNameOf(at, reserved, comp, &name) != 0) return kDosErrPathNotFound;
    if (!first) dos += '\\';
    dos += name;
    first = false;
    if (pos < rest.size()) {
      int fd = openat(at, comp.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return kDosErrPathNotFound;
      cur.Reset(fd);
    }
  }
  if (dos.size() > 64) return kDosErrPathNotFound;
  *dos_path = dos;
  return 0;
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
