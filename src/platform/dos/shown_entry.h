// What an entry shows in a search and to 4300h: a link to a regular file or
// a directory inside the drive shows that file or directory (a directory
// link is entered, and recursive work is told it is a link); any other link
// shows itself (its own size and date), a plain file-like entry that is
// never a directory, so that nothing outside the drive is told.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/path_resolve.h"

namespace platform::dosimpl {

// Attributes a search lists only when its mask asks for them.
constexpr uint8_t kSearchRestricting = kAttrHidden | kAttrSystem | kAttrDirectory;
inline bool MaskAllows(uint8_t attr, uint8_t mask) { return (attr & kSearchRestricting & ~mask) == 0; }

struct ShownEntry {
  struct stat st {};  // where the date comes from
  bool is_dir = false;
  uint32_t size = 0;       // capped at FFFFFFFFh, as DOS callers see it
  uint64_t full_size = 0;  // the real size
  uint8_t link = 0;        // DosLinkKind
  uint8_t attr = 0;
};

// The entry host_name of dir, whose lstat is lst.
ShownEntry ShowEntry(const HostDir& dir, const std::string& host_name, const struct stat& lst);
// An entry as a look-up found it (a work file included).
ShownEntry ShowEntry(const HostEntry& e);

}  // namespace platform::dosimpl
