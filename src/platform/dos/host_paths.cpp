// The host side of paths, for the launcher: DOS path <-> host path, the
// environment as a DOS program sees it, work file places.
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
    *host_path = e.dir.host;
    return 0;
  }
  if (e.exists && S_ISLNK(e.lst.st_mode)) {
    // Whatever runs with this path must not be led out of the drive.
    std::string real;
    int f = dosimpl::FollowLink(e, &real);
    if (f == EACCES) return kDosErrAccessDenied;
    if (f == 0) {
      *host_path = real;
      return 0;
    }
  }
  *host_path = e.host_path;
  return 0;
}

int HostToDosPath(const std::string& host_path, std::string* dos_path) {
  char real_buf[PATH_MAX];
  if (!realpath(host_path.c_str(), real_buf)) return kDosErrPathNotFound;
  std::string real = real_buf;
  int best = -1;
  std::string best_root;
  for (int d = 0; d < kDriveCount; ++d) {
    const dosimpl::HostDriveRecord* rec = dosimpl::MappedDrive(d);
    if (!rec || (rec->flags & dosimpl::kDriveSubst)) continue;
    std::string root;
    if (dosimpl::DriveRootQuiet(d, &root) != 0 || !dosimpl::Inside(root, real)) continue;
    if (best < 0 || root.size() > best_root.size()) {
      best = d;
      best_root = root;
    }
  }
  if (best < 0) return kDosErrPathNotFound;
  std::string dos = std::string(1, char('A' + best)) + ":\\";
  std::string dir = best_root;
  std::string rest = real.size() > best_root.size() ? real.substr(best_root == "/" ? 1 : best_root.size() + 1) : "";
  bool first = true;
  for (size_t pos = 0; pos < rest.size();) {
    size_t slash = rest.find('/', pos);
    if (slash == std::string::npos) slash = rest.size();
    std::string comp = rest.substr(pos, slash - pos);
    pos = slash + 1;
    std::string name;
    if (dosimpl::DosNameOf(dir, comp, &name) != 0) return kDosErrPathNotFound;
    if (!first) dos += '\\';
    dos += name;
    first = false;
    dir = dosimpl::JoinHost(dir, comp);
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
  std::string root, canon;
  if (!dosimpl::CanonicalComponent(name[0] == '\\' ? name + 1 : name, false, &canon)) return kDosErrPathNotFound;
  int r = dosimpl::DriveRoot(drive, &root);
  if (r != 0) return r;
  if (dosimpl::DriveIsDosMedia(drive) || !dosimpl::IsRootWorkFile(canon)) {
    std::string host;
    if (dosimpl::FindHostName(root, canon, &host) != 0) host = dosimpl::SjisToHostName(canon);
    *host_path = dosimpl::JoinHost(root, host);
  } else {
    *host_path = dosimpl::WorkFileHostPath(root, canon);
  }
  return 0;
}

}  // namespace platform
