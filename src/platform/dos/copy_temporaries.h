// The temporaries of copies that are being written (copy_services.cpp) and
// the writes staged for them (copy_staging.cpp).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/host_fd.h"

namespace platform::dosimpl {

// Host writes of a copy go out in whole blocks of this size, aligned in the
// file: the page cache takes them markedly faster than the 65,520 bytes a
// DOS buffer holds (which end inside its 64 KiB folios), and in fewer calls.
constexpr size_t kStagingBytes = 1 << 20;

struct Temporary {
  bool used = false;
  // The directory of the copy target, held open: the temporary is made,
  // put in place or removed through it, never through a path looked up again.
  UniqueFd dir;
  std::string name;    // the temporary's host name in dir
  std::string target;  // the host name in dir it replaces
  bool replaces = false;  // the target existed when the temporary was made
  bool shown = true;   // the target shows under the destination's 8.3 name
  dev_t dev = 0;       // the file, so that a handle number used again later
  ino_t ino = 0;       // is never taken for it
  std::vector<uint8_t> staged;  // written through DosWriteTemporary, not yet on the host
  bool short_write = false;     // a staged write fell short: the disk is full
};

// The temporary open as `handle`; null for any other handle.
Temporary* TemporaryOf(uint16_t handle);

}  // namespace platform::dosimpl
