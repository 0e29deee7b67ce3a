// What an entry shows in a search and to 4300h: a link to a regular file
// inside the drive shows that file; any other link shows itself (its own
// size and date), a plain file-like entry that is never a directory, so
// recursive work never enters it and nothing outside the drive is told.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos/path_resolve.h"

namespace platform::dosimpl {

struct ShownEntry {
  struct stat st {};  // where the date comes from
  bool is_dir = false;
  uint32_t size = 0;
  uint8_t attr = 0;
};

// The entry host_name of dir, whose lstat is lst.
ShownEntry ShowEntry(const HostDir& dir, const std::string& host_name, const struct stat& lst);
// An entry as a look-up found it (a work file included).
ShownEntry ShowEntry(const HostEntry& e);

}  // namespace platform::dosimpl
