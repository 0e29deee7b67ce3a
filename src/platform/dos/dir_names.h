// The 8.3 names of a host directory's entries, computed from the whole
// listing (valid names win over aliases, collisions counted in the sorted
// order of the long names, so the same listing gives the same names in every
// process), a small cache of them per directory, and the aliases this
// process has handed out.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::dosimpl {

struct NameEntry {
  std::string host;  // the host name (any bytes)
  std::string dos;   // its 8.3 name, Shift-JIS, upper case
  uint8_t d_type;    // as readdir gave it (DT_UNKNOWN possible)
};

struct DirNames {
  std::vector<NameEntry> entries;  // host directory order, without "." and ".."
  std::unordered_map<std::string, uint32_t> by_dos;
};

// dir + "/" + name, without doubling the slash of the file system root.
inline std::string JoinHost(const std::string& dir, const std::string& name) {
  return (dir == "/" ? std::string() : dir) + "/" + name;
}

using HostItems = std::vector<std::pair<std::string, uint8_t>>;

// Names for host entries given in directory order.
void ComputeNames(const HostItems& items, DirNames* out);

// Reads the directory open as dirfd (the descriptor stays open). 0 or errno.
int ReadHostItems(int dirfd, HostItems* items);
// The same through dirfd itself, which must be freshly opened (its position
// moves to the end; it stays good for the *at calls).
int ReadFreshHostItems(int dirfd, HostItems* items);

// Names of a host directory (a real path), from the cache while the directory
// is unchanged. Null with *err on failure.
std::shared_ptr<const DirNames> NamesOf(const std::string& host_dir, int* err);
// Store names just read (the find service reads the directory itself).
void RememberNames(const std::string& host_dir, int dirfd, std::shared_ptr<const DirNames> names);
// The same with the directory's fstat taken before it was read.
void RememberNames(const std::string& host_dir, const struct stat& st, std::shared_ptr<const DirNames> names);
// Changes this process made to a directory.
void ForgetDir(const std::string& host_dir);

// The host name shown as `canon` (an upper-case 8.3 name) in host_dir.
// 0, ENOENT, or another errno.
int FindHostName(const std::string& host_dir, const std::string& canon, std::string* host_name);
// The same, and the entry's lstat: 0 (lst filled), ENOENT (no such name, or
// it went between the look-up and the lstat), or another errno.
int FindHostEntry(const std::string& host_dir, const std::string& canon, std::string* host_name,
                  struct stat* lst);
// The 8.3 name under which host_dir shows host_name. 0 or errno.
int DosNameOf(const std::string& host_dir, const std::string& host_name, std::string* dos);

// The long name behind an alias this process handed out.
bool LongNameOfAlias(const std::string& alias, std::string* host_name);

}  // namespace platform::dosimpl
