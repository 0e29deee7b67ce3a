// Whether two directories lie on one host file system: a rename between
// them is then a move of the entry, not a copy the machine cannot do.
#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/path_resolve.h"

namespace platform {

namespace {

bool DeviceOf(const char* path, dev_t* dev) {
  dosimpl::DosPathParts parts;
  if (dosimpl::ParseDosPath(path, false, &parts) != 0) return false;
  dosimpl::HostDir dir;
  if (dosimpl::ResolveDir(parts.drive, parts.comps, parts.comps.size(), &dir) != 0) return false;
  struct stat st;
  if (fstat(dir.fd.Get(), &st) != 0) return false;
  *dev = st.st_dev;
  return true;
}

}  // namespace

bool DosOnOneFileSystem(const char* dir_a, const char* dir_b) {
  dev_t a = 0, b = 0;
  return DeviceOf(dir_a, &a) && DeviceOf(dir_b, &b) && a == b;
}

}  // namespace platform
