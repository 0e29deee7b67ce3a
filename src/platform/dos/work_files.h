// The machine's work files ("__WORD__.ZOL": the tree file, the list file)
// are never written through whatever lies at their name: a create makes a
// new file (O_EXCL | O_NOFOLLOW) beside it, in a directory of the user's own
// that nobody else can write, and the close renames it into place. A link
// planted at the name is replaced, never followed.
//
// A drive's root tree file (\__TREE__.ZOL) is moreover kept out of the
// user's directories: in $XDG_CACHE_HOME/zol/trees/ (else ~/.cache/zol/trees/
// of the user's home, from the password database when HOME is unset), one
// file per host root, unless the drive is declared DOS media.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/path_resolve.h"

namespace platform::dosimpl {

// True for the DOS names that are redirected (upper-case canonical form).
bool IsRootWorkFile(std::string_view canon);
// True for every work file name: "__" WORD "__.ZOL".
bool IsWorkFileName(std::string_view canon);
// The host file standing for `canon` of the drive whose real root is `root`;
// "" when the user has no cache directory (no home).
std::string WorkFileHostPath(const std::string& root, std::string_view canon);
// The cache directory of the tree files, created and checked: a descriptor,
// or -1 with errno (EPERM: it or its base fails the checks). *path tells
// which directory it is.
int OpenTreeCacheDir(std::string* path = nullptr);

// A cache directory of records kept per host directory (zol/attrs,
// zol/slots): opened once and kept open, and opened again when the user's
// cache moves (XDG_CACHE_HOME or HOME changed; *moved tells so). -1 without a
// usable one.
class DirRecords {
 public:
  explicit DirRecords(const char* below) : below_(below) {}
  DirRecords(const DirRecords&) = delete;
  DirRecords& operator=(const DirRecords&) = delete;
  int Fd(bool* moved = nullptr);
  // The name of the record of the directory `dir` (its fstat): its device and inode.
  static std::string NameOf(const struct stat& dir);

 private:
  const char* below_;
  int fd_ = -2;  // not opened yet
  std::string for_base_;
};

// A work file created and not yet in place.
struct PendingWorkFile {
  int dir_fd = -1;
  std::string temp;      // its name in the directory now
  std::string name;      // the name it gets on close
  bool in_drive = false;  // in a drive's directory, whose listing changes (else the cache)
};

// Create the work file `e` names: 0 with *fd (the new file) and *pending, or
// an MS-DOS error (access denied for a directory that fails the checks).
int CreateWorkFile(const HostEntry& e, uint8_t attr, int* fd, PendingWorkFile* pending);
// The handle the new file got: its close puts the file in place.
void KeepWorkFile(uint16_t handle, PendingWorkFile pending);
// Called when `handle` is closed: renames its work file into place. 0 (also
// for a handle that is no work file) or an MS-DOS error.
int PutWorkFileInPlace(uint16_t handle);

}  // namespace platform::dosimpl
