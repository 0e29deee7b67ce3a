// Files made from outside data (an archive being unpacked) beneath one
// directory and never outside it: every directory on the way is opened
// without following a link, the data goes into a hidden temporary file
// beside its final name and takes that name only when it is complete, and a
// name that is taken is replaced only when asked, and only a regular file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class HostPlace {
  kOk,
  kExists,   // the name is taken (and not to be replaced)
  kBlocked,  // a link, or something that is not a directory, on the way
  kFailed,   // a host error (errno-style text from HostPlaceError)
};

class HostNewFile {
 public:
  HostNewFile() = default;
  HostNewFile(const HostNewFile&) = delete;
  HostNewFile& operator=(const HostNewFile&) = delete;
  ~HostNewFile() { Abandon(); }

  // `parts`: the path below `base` (UTF-8 names, none empty, "." or ".."),
  // the last one the file's own name. Missing directories are made.
  HostPlace Begin(const std::string& base, const std::vector<std::string>& parts, bool replace);
  bool Write(const void* data, size_t size);
  // Gives the file its modification time and its name.
  HostPlace Commit(int64_t mtime);
  // Removes the temporary file (nothing happens after a Commit).
  void Abandon();

 private:
  int dir_ = -1;
  int fd_ = -1;
  bool replace_ = false;
  std::string temp_;
  std::string name_;
};

// The directories `parts` below `base`, made where missing, the same way.
HostPlace HostMakeDirectoryBeneath(const std::string& base, const std::vector<std::string>& parts);

// Size and modification time (Unix seconds) of the regular file a path
// names (a link is followed). False for anything else.
bool HostRegularFileFacts(const std::string& path, uint64_t* size, int64_t* mtime);

// The host's words for the last failure of the calls above.
std::string HostPlaceError();

}  // namespace platform
