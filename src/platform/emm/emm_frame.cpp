// 44h: the page frame. A mapped page is the handle file's 16 KiB slice
// (MAP_SHARED, so every process that maps it sees the same bytes); a page
// with nothing mapped is PROT_NONE, so a stray access faults at once.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/emm/emm.h"
#include "platform/emm/emm_store.h"

namespace platform {
namespace {

struct Mapping {
  uint16_t handle = 0;  // 0: nothing mapped
  uint16_t logical = 0;
};
Mapping g_frame[kEmsPhysicalPages];

uint8_t* PhysicalPage(int physical) {
  return FarPtr(kEmsFrameFar) + size_t(physical) * kEmsPageSize;
}

bool Inaccessible(int physical) {
  void* p = mmap(PhysicalPage(physical), kEmsPageSize, PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (p == MAP_FAILED) return false;
  g_frame[physical] = Mapping{};
  return true;
}

// The frame starts out with nothing mapped: done before main() in every
// program that links the driver, and again on first use for safety.
bool EnsureFrame() {
  static const bool ready = [] {
    for (int i = 0; i < kEmsPhysicalPages; ++i) {
      if (!Inaccessible(i)) {
        std::perror("zol: EMS page frame");
        std::abort();
      }
    }
    return true;
  }();
  return ready;
}
const bool g_frame_at_start = EnsureFrame();

}  // namespace

namespace emm {
void UnmapHandle(uint16_t handle) {
  EnsureFrame();
  for (int i = 0; i < kEmsPhysicalPages; ++i)
    if (g_frame[i].handle == handle) Inaccessible(i);
}
}  // namespace emm

uint8_t EmmMapPage(uint16_t handle, uint8_t physical, uint16_t logical) {
  (void)g_frame_at_start;
  EnsureFrame();
  if (emm::DirFd() < 0) return kEmsErrSoftware;
  if (logical == kEmsUnmap) {
    // Unmapping always clears the page, even for a handle that has gone.
    if (physical >= kEmsPhysicalPages) return kEmsErrPhysicalPage;
    if (!Inaccessible(physical)) return kEmsErrSoftware;
    return emm::HandlePageCount(handle) < 0 ? kEmsErrBadHandle : kEmsOk;
  }
  int pages = -1;
  int fd = emm::PagesFd(handle, &pages);
  if (fd < 0) return kEmsErrBadHandle;
  uint8_t status = kEmsOk;
  if (physical >= kEmsPhysicalPages) {
    status = kEmsErrPhysicalPage;
  } else if (logical >= pages) {
    status = kEmsErrLogicalPage;
  } else {
    void* p = mmap(PhysicalPage(physical), kEmsPageSize, PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_FIXED, fd, off_t(logical) * kEmsPageSize);
    if (p == MAP_FAILED) {
      Inaccessible(physical);
      status = kEmsErrSoftware;
    } else {
      g_frame[physical] = Mapping{handle, logical};
    }
  }
  return status;
}

}  // namespace platform
