// The LauncherBlock as the launcher keeps it: in `EMMpages` pages of its own
// EMS handle (the block then starts at physical page 0 of the page frame), or
// in the 16 KiB of conventional memory inside the shared machine state. In
// both cases the far address handed to ZOLMAIN.EXE means the same there.
// The words and offsets of the block are ZOLMAIN's (core/launcherblock.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/launcherblock.h"

namespace launcher {

constexpr int kMaxLauncherPages = 4;  // the frame's physical pages

class LauncherBlockStore {
 public:
  LauncherBlockStore() = default;
  ~LauncherBlockStore();
  LauncherBlockStore(const LauncherBlockStore&) = delete;
  LauncherBlockStore& operator=(const LauncherBlockStore&) = delete;

  // EMS when `ems_pages` > 0 and the driver gives them (more than the
  // frame's four pages are cut to four), else conventional memory (needs
  // the machine state). 0, or -1 with nothing usable.
  int Allocate(uint16_t ems_pages);
  // Give the EMS handle back (also done by the destructor).
  void Free();

  bool ems() const { return ems_; }
  uint16_t handle() const { return ems_ ? handle_ : zol::kNoEmsHandle; }
  uint16_t pages() const { return pages_; }
  uint32_t far_address() const { return far_; }
  size_t size() const { return size_; }

  // Argument 1 for ZOLMAIN.EXE: the handle, bit 15 set on a restart.
  std::string HandleArgument(bool restart) const;

  // False when the block cannot be reached (its EMS handle has gone).
  bool ReadRequest(int16_t* request);
  bool WriteRequest(int16_t request);
  // The start directory ZOLMAIN noted at its first start (offset 1Eh).
  bool ReadStartDir(std::string* dir);
  // The command lines from `offset` (NUL-terminated, up to the empty line or
  // the end of the block), as the Shift-JIS bytes they are.
  std::vector<std::string> ReadCommandList(uint16_t offset);

 private:
  // The pages that hold the block's first `bytes` mapped (every page by
  // default): its first byte; null when a page cannot be mapped or the
  // handle has gone. The words read and written around each run of
  // ZOLMAIN.EXE lie in page 0, so they map that page alone. Mapped pages
  // stay mapped in the launcher's own frame until the block is freed, so
  // each run costs a look at the handle instead of a map and an unmap.
  uint8_t* Map(size_t bytes = SIZE_MAX);
  // Only the pages Map mapped (when the block is freed).
  void Unmap();

  bool allocated_ = false;
  bool ems_ = false;
  uint16_t handle_ = 0;
  uint16_t pages_ = 0;
  uint32_t far_ = 0;
  size_t size_ = 0;
  uint16_t mapped_ = 0;  // pages mapped into the frame now
};

// Take the command lines out of a block's bytes (pure, for tests).
std::vector<std::string> SplitCommandList(const uint8_t* block, size_t size, size_t offset);

}  // namespace launcher
