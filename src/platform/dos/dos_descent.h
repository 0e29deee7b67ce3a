// Whether recursive work that started in one directory of a drive may go
// down into another: never through a symbolic link, never onto another file
// system (a mount point below the start, as rm --one-file-system has it).
#pragma once

namespace platform {

enum class DosDescent {
  kInside,           // every directory from base down to path is a plain one of base's file system
  kLink,             // a directory on the way (or path itself) is a symbolic link
  kOtherFileSystem,  // one of them is a mount point or lies on another file system
  kMissing,          // path does not lie below base, or a directory on the way is gone
};

// `base` and `path` are DOS paths of directories ("C:\A", "C:\A\B\C"); path
// is base or below it. Each directory below base is looked at without
// following links, through the directory above it held open.
DosDescent DosCheckDescent(const char* base, const char* path);

}  // namespace platform
