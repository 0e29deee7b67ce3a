// What kind of host file system a directory of a drive lies on.
#pragma once

namespace platform {

// True when the directory `path` (a DOS path, as DosChangeDir takes it) is on
// a virtual file system the kernel makes up as it is read (proc, sysfs,
// devtmpfs, devpts, cgroup, debugfs and the like). Its entries are no
// directories of the user's files, and walking them recursively never ends
// well (/proc holds a subtree per process and loops back through links), so
// recursive work treats such a directory as a leaf. False for a path that
// does not resolve.
bool DosDirIsOnKernelFileSystem(const char* path);

}  // namespace platform
