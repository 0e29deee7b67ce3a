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
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/dos/dos_name_index.h"
#include "platform/dos/short_name.h"

namespace platform::dosimpl {

struct NameEntry {
  std::string host;  // the host name (any bytes)
  ShortName dos;     // its 8.3 name, Shift-JIS, upper case
  uint8_t d_type;    // as readdir gave it (DT_UNKNOWN possible)
  bool aliased = false;  // shown under an alias (or, past every number, under no name)
};

struct DirNames {
  // As read, in slot order; a listing followed across changes keeps no order.
  std::vector<NameEntry> entries;
  DosNameIndex by_dos;
  // The 8.3 names more than one host name stands for (one shows as itself,
  // the others under aliases).
  std::unordered_set<std::string> contested;
  // Some alias is numbered past ~9 (or has no number left).
  bool far_aliases = false;
};

// dir + "/" + name, without doubling the slash of the file system root.
inline std::string JoinHost(const std::string& dir, const std::string& name) {
  return (dir == "/" ? std::string() : dir) + "/" + name;
}

using HostItems = std::vector<std::pair<std::string, uint8_t>>;

// Names for host entries given in directory order. With reserve_work_names
// (the root of a drive whose work files live elsewhere), a host entry named
// like a root work file gets an alias: its 8.3 name means the work file.
// The host names move into the listing (pass a copy to keep them).
void ComputeNames(HostItems items, DirNames* out, bool reserve_work_names = false);

// Reads the directory open as dirfd (O_PATH will do; the descriptor stays
// as it is). 0 or errno.
int ReadHostItems(int dirfd, HostItems* items);
// The same through dirfd itself, which must be freshly opened for reading
// (its position moves to the end; it stays good for the *at calls).
int ReadFreshHostItems(int dirfd, HostItems* items);

// Names of the directory open as dirfd, from the cache while the directory
// is unchanged. Null with *err on failure.
std::shared_ptr<const DirNames> NamesOf(int dirfd, bool reserve_work_names, int* err);
// Store names just read (the find service reads the directory itself), with
// the directory's fstat taken before it was read.
void RememberNames(const struct stat& st, bool reserve_work_names, std::shared_ptr<DirNames> names);
// Changes this process made to a directory (open as dirfd, or by its identity).
void ForgetDir(int dirfd);
void ForgetDir(dev_t dev, ino_t ino);

// A change this process makes in the directory open as dirfd, followed in
// its remembered listing instead of reading the directory again (copying
// thousands of files into one directory must not read it once per file).
// Made just before the host call, it notes the directory as it was; then
// told what the call did. A listing that no longer matched the directory
// before, a change whose names it cannot work out alone, or a change never
// told, forgets the listing.
class DirChange {
 public:
  explicit DirChange(int dirfd);
  ~DirChange();
  DirChange(const DirChange&) = delete;
  DirChange& operator=(const DirChange&) = delete;

  void Added(const std::string& host, uint8_t d_type);
  void Removed(const std::string& host);
  // Renamed within the directory; to_existed: `to` was replaced.
  void Renamed(const std::string& from, const std::string& to, uint8_t d_type, bool to_existed);
  // A copy's temporary made: it lives for one copy and nothing looks it up
  // by an 8.3 name, so it is left out of the listing (a search reading the
  // directory meanwhile still shows it, hidden); its removal or its rename
  // into place then find nothing to take out.
  void AddedTemporary();

 private:
  template <class Edit>
  void Follow(Edit edit);

  int dirfd_;
  struct stat before_ {};
  bool stated_ = false;
  bool told_ = false;
};

// The host name shown as `canon` (an upper-case 8.3 name) in the directory
// open as dirfd. 0, ENOENT, or another errno.
int FindHostName(int dirfd, bool reserve_work_names, const std::string& canon, std::string* host_name);
// The same, and the entry's lstat: 0 (lst filled), ENOENT (no such name, or
// it went between the look-up and the lstat), or another errno.
int FindHostEntry(int dirfd, bool reserve_work_names, const std::string& canon, std::string* host_name,
                  struct stat* lst);
// The 8.3 name under which the directory shows host_name. 0 or errno.
int DosNameOf(int dirfd, bool reserve_work_names, const std::string& host_name, std::string* dos);

bool SameTime(const struct timespec& a, const struct timespec& b);
// Whether a change made after now would show in a time the host took (a
// directory's, as a change stamps it). A file system with sub-second times
// steps them with the kernel's clock tick (a few milliseconds); one with
// whole seconds (or two, as FAT) needs two.
bool SettledSince(const struct timespec& time);

// The long name behind an alias this process handed out.
bool LongNameOfAlias(const std::string& alias, std::string* host_name);
// Notes an alias handed out.
void NoteAlias(const std::string& alias, const std::string& host_name);

}  // namespace platform::dosimpl
