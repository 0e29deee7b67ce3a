// Walking a drive's directories for work over the whole drive (the tree's
// scan and its check against the disk). A walk lists subdirectories only:
// the host's entry type says what is a directory, so no file is stated. A
// directory of a walk is opened again in one call from the drive's root by
// the host names the walk found it under (never by looking its 8.3 names up
// component by component), and nothing on the way may be a link: a link to a
// directory is reported as such, can be entered through the ordinary
// services, and is never walked through.
//
// Change stamps are host times (nanoseconds, opaque): they are only compared
// with each other, and a work file's modification time is one, so the time a
// tree file was written is the reference its directories are checked against.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Where a walk finds a directory again: its drive and the host names below
// the drive's root (opaque to callers).
struct DosWalkDir {
  int drive = -1;
  std::string where;
  size_t dos_length = 0;  // of its DOS path below the root
};

struct DosSubdir {
  char name[13];   // the 8.3 name a search shows it under
  bool hidden;     // a dot name (a hidden bit set through DOS is not read: no stat per directory)
  bool link;       // a link to a directory inside the drive: enter it, never walk through it
  DosWalkDir dir;  // where to list it (not for a link)
};

struct DosDirFacts {
  bool kernel_fs = false;  // on a file system the kernel makes up (proc, sysfs ...): list nothing below
  int64_t change = 0;      // the directory's change stamp
};

// The directory a DOS path names (as 3Bh takes it), for a walk from there.
// 0, or kDosErrPathNotFound (also for a directory reached through a link).
int DosWalkStart(const char* dos_path, DosWalkDir* dir);

// The subdirectories of dir in host directory order (what a search with the
// directory bit gives, without "." and ".."; those whose path would be too
// long to be a current directory are left out), and facts of dir itself. 0;
// kDosErrPathNotFound when it is gone (or became a link); kDosErrAccessDenied
// when it may not be listed (facts are still filled). A directory on a kernel
// file system is not listed: 0 with no entries and kernel_fs set.
int DosWalkList(const DosWalkDir& dir, std::vector<DosSubdir>* out, DosDirFacts* facts);

// The change stamp of a directory (its host change time: entries made,
// removed or renamed in it, or the directory itself changed) without
// listing it. 0 or kDosErrPathNotFound.
int DosWalkChangeStamp(const DosWalkDir& dir, int64_t* stamp);

// A file's modification stamp (a DOS path; a root work file where it lies),
// and setting it. 0 or kDosErrFileNotFound / an MS-DOS error.
int DosFileStamp(const char* path, int64_t* stamp);
int DosSetFileStamp(const char* path, int64_t stamp);
// The modification stamp of an open file as the host has it now: the file
// just read, without looking its path up again. 0 or kDosErrInvalidHandle.
int DosHandleStamp(uint16_t handle, int64_t* stamp);

// Benchmarks: while `out` is set, the host path below its drive's root of
// every directory a walk lists ("" for a root) is added to it.
void DosWalkRecordListed(std::vector<std::string>* out);

// A stamp no change made from now on can come before (now, less the
// coarseness of the host file systems' clocks).
int64_t DosStampNow();

}  // namespace platform
