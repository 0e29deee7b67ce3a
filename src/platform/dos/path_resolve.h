// From a caller's DOS path to host entries: parsing (Shift-JIS aware, '.'
// and '..' with '..' stopping at the root), then walking the host
// directories by 8.3 names from the drive's root held open. Every directory
// reached is held open too and every entry is acted on through it, never
// through a path string checked earlier: a symbolic link named in a path is
// followed only while it stays inside the drive, whatever changes meanwhile.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drive_roots.h"
#include "platform/dos/host_fd.h"

namespace platform::dosimpl {

struct DosPathParts {
  int drive = -1;
  std::vector<std::string> comps;  // canonical (upper case) components from the root
  std::vector<std::string> given;  // the same in the caller's spelling
  bool names_entry = false;        // the last component is a name (not "", ".", "..")
};

// 0; kDosErrPathNotFound for a bad name (wildcards only in the last
// component and only with wild_last); kDosErrInvalidDrive for a drive letter
// that is not mapped.
int ParseDosPath(std::string_view path, bool wild_last, DosPathParts* out);
// The same for a path inside a given drive ("\SRC", relative to its root).
int ParsePathOnDrive(int drive, std::string_view path, DosPathParts* out);

struct HostDir {
  int drive = -1;
  RootRef root;
  UniqueFd fd;           // the directory: O_PATH, or open for reading when asked
  std::string host_rel;  // host names below the root as walked: "" or "a/b"
  std::string rel;       // canonical DOS path below the root: "" or "A\B"
  // The root of a drive whose work files live elsewhere: a host entry named
  // like one of them shows under an alias.
  bool reserves_work_names = false;
  // The walk may be the one kept from before, and is kept for the next: the
  // caller hands it back when done (KeepWalkedOnReturn).
  bool walk_kept = false;
};

// Walk comps[0, count) from the root. 0, kDosErrPathNotFound, or what
// DriveRoot reports (invalid drive, not ready). With readable, out->fd is
// open for reading (a search lists it).
int ResolveDir(int drive, const std::vector<std::string>& comps, size_t count, HostDir* out,
               bool readable = false);
// The walk alone, from a root already found (out->drive and out->root set):
// 0 or kDosErrPathNotFound.
int WalkDir(const std::vector<std::string>& comps, size_t count, HostDir* out, bool readable = false);

struct HostEntry {
  HostDir dir;
  std::string name;       // canonical 8.3 name ("" when the path names no entry)
  std::string given;      // the caller's spelling, for a new entry
  std::string host_name;  // the existing host name in dir, or the one a create uses
  std::string host_path;  // a root work file only: where it is, outside the drive
  bool exists = false;
  bool work_file = false;
  struct stat lst {};     // lstat, when it exists

  // Where the entry is for the *at calls: (dir, host name), or the work file's own path.
  int AtFd() const { return work_file ? AT_FDCWD : dir.fd.Get(); }
  const std::string& AtName() const { return work_file ? host_path : host_name; }
};

// Resolve a path naming an entry. 0 whether or not the entry exists
// (exists says); errors of ParseDosPath and ResolveDir. With wild, a last
// component with wildcards is only parsed. With readable_dir, the entry's
// directory is open for reading.
int ResolveEntry(std::string_view path, bool wild, HostEntry* out, bool readable_dir = false);

// The host name a new entry `given` (canonical `canon`) in dir gets: the long
// name behind it when it is an alias this layer made and that long name is
// free there, else the name as given.
std::string NewHostName(int dirfd, const std::string& canon, const std::string& given);

// For an existing entry that is a symbolic link (not a work file): opens
// what it leads to with flags, when that lies inside the drive. 0, ENOENT
// (dangling), EXDEV (outside), or another errno.
int OpenLinkTarget(const HostDir& dir, const std::string& host_name, int flags, UniqueFd* fd);

// The regular file an existing entry stands for, held open (O_PATH) with its
// fstat: itself, or the target of a link that stays inside the drive. 0,
// kDosErrFileNotFound, or kDosErrAccessDenied (directories, devices, pipes).
int RegularTargetOf(const HostEntry& e, UniqueFd* target, struct stat* st);

// The host path of a directory reached, for the launcher (which hands it to
// other programs).
std::string HostPathOf(const HostDir& dir);

bool HasWildcards(std::string_view name);

}  // namespace platform::dosimpl
