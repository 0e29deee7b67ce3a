#include "platform/dos/host_fs_kind.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/path_resolve.h"

namespace platform {
namespace {

// Magic numbers of statfs that only kernel-made file systems report.
constexpr unsigned long kKernelMagics[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,     CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEVPTS_SUPER_MAGIC,
    DEBUGFS_MAGIC,    TRACEFS_MAGIC,   SECURITYFS_MAGIC,   PSTOREFS_MAGIC,      BPF_FS_MAGIC,
    EFIVARFS_MAGIC,   SELINUX_MAGIC,   SMACK_MAGIC,        BINFMTFS_MAGIC,      NSFS_MAGIC,
};

// devtmpfs reports the magic of tmpfs, which also holds real files (/tmp):
// it is told apart by its device number in the mount table, read once.
const std::vector<dev_t>& DevtmpfsDevices() {
  static const std::vector<dev_t> devices = [] {
    std::vector<dev_t> out;
    std::FILE* in = std::fopen("/proc/self/mountinfo", "re");
    if (!in) return out;
    char* line = nullptr;
    size_t capacity = 0;
    while (getline(&line, &capacity, in) > 0) {
      // "id parent major:minor root mountpoint options ... - fstype source ..."
      unsigned major = 0, minor = 0;
      const char* dash = std::strstr(line, " - ");
      if (dash && std::strncmp(dash + 3, "devtmpfs ", 9) == 0 && std::sscanf(line, "%*s %*s %u:%u", &major, &minor) == 2)
        out.push_back(makedev(major, minor));
    }
    std::free(line);
    std::fclose(in);
    return out;
  }();
  return devices;
}

}  // namespace

namespace dosimpl {

bool IsKernelFileSystem(int fd) {
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return false;
  const unsigned long magic = static_cast<unsigned long>(fs.f_type);
  if (std::find(std::begin(kKernelMagics), std::end(kKernelMagics), magic) != std::end(kKernelMagics)) return true;
  if (magic != TMPFS_MAGIC) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  const std::vector<dev_t>& dev = DevtmpfsDevices();
  return std::find(dev.begin(), dev.end(), st.st_dev) != dev.end();
}

}  // namespace dosimpl

bool DosDirIsOnKernelFileSystem(const char* path) {
  dosimpl::DosPathParts parts;
  if (dosimpl::ParseDosPath(path ? path : "", false, &parts) != 0) return false;
  dosimpl::HostDir dir;
  if (dosimpl::ResolveDir(parts.drive, parts.comps, parts.comps.size(), &dir) != 0 || dir.fd.Get() < 0) return false;
  return dosimpl::IsKernelFileSystem(dir.fd.Get());
}

}  // namespace platform
