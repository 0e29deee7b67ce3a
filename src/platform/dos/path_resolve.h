// From a caller's DOS path to host paths: parsing (Shift-JIS aware, '.'
// and '..' with '..' stopping at the root), then walking the host
// directories by 8.3 names. Every directory reached is a real path at or
// below the drive's root: a symbolic link named in a path is resolved and
// checked, never followed out of the drive.
#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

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
  std::string root;  // real host path of the drive's root
  std::string host;  // real host path of the directory
  std::string rel;   // canonical DOS path below the root: "" or "A\B"
};

// Walk comps[0, count) from the root. 0, kDosErrPathNotFound, or what
// DriveRoot reports (invalid drive, not ready). With dirfd, the directory
// reached is also opened for reading (*dirfd -1 when it cannot be).
int ResolveDir(int drive, const std::vector<std::string>& comps, size_t count, HostDir* out,
               int* dirfd = nullptr);
// The walk alone, from a root already found (out->root set): 0 or kDosErrPathNotFound.
int WalkDir(const std::vector<std::string>& comps, size_t count, HostDir* out, int* dirfd = nullptr);

struct HostEntry {
  HostDir dir;
  std::string name;       // canonical 8.3 name ("" when the path names no entry)
  std::string given;      // the caller's spelling, for a new entry
  std::string host_name;  // the existing host name, or the one a create uses
  std::string host_path;  // where it is (outside the drive only for a root work file)
  bool exists = false;
  bool work_file = false;
  struct stat lst {};     // lstat, when it exists
};

// Resolve a path naming an entry. 0 whether or not the entry exists
// (exists says); errors of ParseDosPath and ResolveDir. With wild, a last
// component with wildcards is only parsed.
int ResolveEntry(std::string_view path, bool wild, HostEntry* out);
// The same, and with dirfd the entry's directory opened for reading (as ResolveDir).
int ResolveEntry(std::string_view path, bool wild, HostEntry* out, int* dirfd);

// The host name a new entry `given` (canonical `canon`) in dir gets: the long
// name behind it when it is an alias this layer made and that long name is
// free there, else the name as given.
std::string NewHostName(const std::string& host_dir, const std::string& canon, const std::string& given);

// For an existing entry that is a symbolic link: the real path it leads to,
// when that lies inside the drive's root. 0, ENOENT (dangling) or EACCES (outside).
int FollowLink(const HostEntry& e, std::string* real);

bool HasWildcards(std::string_view name);

}  // namespace platform::dosimpl
