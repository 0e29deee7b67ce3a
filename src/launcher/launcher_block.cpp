/*
 * Keeps the block of memory through which the launcher and ZOLMAIN.EXE exchange a request word, a
 * start directory and command lines. Allocate picks EMS or conventional memory; the readers and
 * the writer then reach the bytes through Map, and fail while nothing is allocated. Free ends the
 * use of the block and allows another Allocate.
 */
#include "launcher/launcher_block.h"

#include <algorithm>
#include <cstring>

#include "platform/emm/emm.h"
#include "platform/memory/machine_state.h"
#include "platform/memory/memory.h"

namespace launcher {

LauncherBlockStore::~LauncherBlockStore() { Free(); }

// Frees an earlier block first, so it can be called again. A request for 6 pages is cut to 4; if
// EMS refuses, conventional memory is used within the same call.
int LauncherBlockStore::Allocate(uint16_t ems_pages) {
  Free();
  uint16_t want = std::min<uint16_t>(ems_pages, kMaxLauncherPages);
  // Handles of launchers that were killed would fill the driver in time.
  if (want > 0 && platform::EmmPresent() && platform::EmmAllocateReclaiming(want, &handle_) == platform::kEmsOk) {
    ems_ = true;
    pages_ = want;
    far_ = platform::kEmsFrameFar;
    size_ = size_t(want) * platform::kEmsPageSize;
  } else {
    if (!platform::MachinePresent()) return -1;
    ems_ = false;
    pages_ = 0;
    far_ = platform::SharedFar(platform::kLauncherConvOff);
    size_ = platform::kLauncherConvSize;
  }
  allocated_ = true;
  // The driver's pages read as zeros; conventional memory is cleared here.
  if (!ems_) std::memset(platform::FarPtr(far_), 0, size_);
  return 0;
}

// Unmap has to run while ems_ is still set and the handle still valid. The cleared flags make a
// second call harmless, as when the destructor follows an explicit Free.
void LauncherBlockStore::Free() {
  if (allocated_ && ems_) {
    Unmap();
    platform::EmmFree(handle_);
  }
  allocated_ = false;
  ems_ = false;
}

// Decimal text: handle 5 gives "5" on the first start and "32773" (8000h + 5) on a restart.
std::string LauncherBlockStore::HandleArgument(bool restart) const {
  uint16_t h = handle();
  if (restart) h = uint16_t(h | zol::kLbRestartBit);
  return std::to_string(h);
}

uint8_t* LauncherBlockStore::Map(size_t bytes) {
  if (ems_) {
    // Pages mapped before stay mapped; the handle must still be there.
    uint16_t pages = 0;
    if (mapped_ > 0 && platform::EmmHandlePages(handle_, &pages) != platform::kEmsOk) {
      Unmap();
      return nullptr;
    }
    // Cutting to size_ first keeps the rounding up below from overflowing with the default
    // SIZE_MAX. With 16 KiB pages, 1 byte needs one page and 16385 bytes need two.
    const size_t wanted = std::min(size_, bytes);
    pages = uint16_t(std::min<size_t>(pages_, (wanted + platform::kEmsPageSize - 1) / platform::kEmsPageSize));
    for (uint16_t i = mapped_; i < pages; ++i) {
      if (platform::EmmMapPage(handle_, uint8_t(i), i) != platform::kEmsOk) {
        Unmap();
        return nullptr;
      }
      // Counted after each success, so that Unmap undoes exactly the pages mapped so far if a
      // later one fails.
      mapped_ = uint16_t(i + 1);
    }
  }
  return platform::FarPtr(far_);
}

void LauncherBlockStore::Unmap() {
  if (ems_)
    for (uint16_t i = 0; i < mapped_; ++i) platform::EmmMapPage(handle_, uint8_t(i), platform::kEmsUnmap);
  mapped_ = 0;
}

bool LauncherBlockStore::ReadRequest(int16_t* request) {
  const uint8_t* b = allocated_ ? Map(sizeof(zol::LauncherBlock)) : nullptr;
  if (!b) return false;
  *request = int16_t(b[0] | (b[1] << 8));
  return true;
}

bool LauncherBlockStore::WriteRequest(int16_t request) {
  uint8_t* b = allocated_ ? Map(sizeof(zol::LauncherBlock)) : nullptr;
  if (!b) return false;
  // Low byte first, as ReadRequest joins them: -2 is stored as FEh, FFh.
  b[0] = uint8_t(request);
  b[1] = uint8_t(uint16_t(request) >> 8);
  return true;
}

bool LauncherBlockStore::ReadStartDir(std::string* dir) {
  const uint8_t* b = allocated_ ? Map(sizeof(zol::LauncherBlock)) : nullptr;
  if (!b) return false;
  // The length is bounded because a directory that fills the field has no NUL after it.
  const char* text = reinterpret_cast<const char*>(b) + offsetof(zol::LauncherBlock, startDir);
  *dir = std::string(text, strnlen(text, zol::kStartDirSize));
  return true;
}

std::vector<std::string> LauncherBlockStore::ReadCommandList(uint16_t offset) {
  const uint8_t* b = allocated_ ? Map() : nullptr;
  if (!b) return {};
  return SplitCommandList(b, size_, offset);
}

// The bytes "DIR", 0, "CLS", 0, 0 give two lines; the zero at offset 8 ends the list. An offset at
// or past size gives an empty list.
std::vector<std::string> SplitCommandList(const uint8_t* block, size_t size, size_t offset) {
  std::vector<std::string> lines;
  size_t at = offset;
  while (at < size) {
    const uint8_t* start = block + at;
    const void* nul = std::memchr(start, 0, size - at);
    // A line that runs to the end of the block has no terminator: the list
    // was cut, and half a command is never run.
    if (!nul) break;
    size_t len = size_t(static_cast<const uint8_t*>(nul) - start);
    if (len == 0) break;  // the empty line ends the list
    lines.emplace_back(reinterpret_cast<const char*>(start), len);
    at += len + 1;
  }
  return lines;
}

}  // namespace launcher
