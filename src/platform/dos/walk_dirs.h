// What the walk services share: a walk's directory opened from the drive's
// root without following links, its names as a search gives them, and where
// a subdirectory of it is walked on.
#pragma once
#include <sys/stat.h>

#include "platform/dos/dir_names.h"
#include "platform/dos/dos_walk.h"
#include "platform/dos/path_resolve.h"

namespace platform::dosimpl {

// Opens the walk's directory with open(2) flags into dir (drive, root, fd
// and host_rel set) and states it. 0, kDosErrPathNotFound (gone, or a link
// on the way), kDosErrAccessDenied (dir->root is set then).
int OpenWalkDir(const DosWalkDir& walk, int flags, HostDir* dir, struct stat* st);

// The names of the walk's directory, open for reading as dir and stated as
// st, in slot order (sets dir->reserves_work_names). 0, kDosErrAccessDenied
// or kDosErrPathNotFound.
int ReadWalkNames(const struct stat& st, HostDir* dir, DirNames* names);

// Where the entry e of the walk's directory is listed when it is a
// subdirectory (into out, unless that is null); false when its path would
// be too long to be a current directory (it could never be entered).
bool WalkBelow(const DosWalkDir& walk, const NameEntry& e, DosWalkDir* out = nullptr);

}  // namespace platform::dosimpl
