// The temporaries of copies that are being written (copy_services.cpp) and
// the writes staged for them (copy_staging.cpp).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::dosimpl {

// Host writes of a copy go out in whole blocks of this size, aligned in the
// file: the page cache takes them markedly faster than the 65,520 bytes a
// DOS buffer holds (which end inside its 64 KiB folios), and in fewer calls.
constexpr size_t kStagingBytes = 1 << 20;

struct Temporary {
  bool used = false;
  std::string path;    // host path of the temporary
  std::string dir;     // host directory it is in (that of the copy target)
  std::string target;  // the copy target it replaces
  bool shown = true;   // the target shows under the destination's 8.3 name
  dev_t dev = 0;       // the file, so that a handle number used again later
  ino_t ino = 0;       // is never taken for it
  std::vector<uint8_t> staged;  // written through DosWriteTemporary, not yet on the host
  bool short_write = false;     // a staged write fell short: the disk is full
};

// The temporary open as `handle`; null for any other handle.
Temporary* TemporaryOf(uint16_t handle);

}  // namespace platform::dosimpl
