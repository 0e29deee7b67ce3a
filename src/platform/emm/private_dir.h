// The private per-user directory of the machine: $XDG_RUNTIME_DIR/zol, else
// /tmp/zol-$UID. It holds the expanded-memory driver's handles ("emm") and
// the launcher's work files (the list file of the file manager), so nothing
// of ours lands in a directory where another user could plant a link.
#pragma once
#include <string>

namespace platform {

// Open `path` as a directory that only this user can reach: created with mode
// 0700 when missing (its parent must exist), then refused unless it is a real
// directory (not a symbolic link), owned by this user, with no group or other
// permission bits. A descriptor (close-on-exec) or -1 with errno set (EPERM
// for a directory that fails the checks).
int OpenPrivateDir(const std::string& path);
// The same for `name` inside the directory open as `parent_fd`.
int OpenPrivateDirAt(int parent_fd, const char* name);

// The per-user directory, created and checked; "" when none can be made safe.
std::string PrivateDirectory();

}  // namespace platform
