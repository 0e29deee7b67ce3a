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

// Physical pages physical..physical+count-1 with nothing mapped.
bool Inaccessible(int physical, int count = 1) {
  void* p = mmap(PhysicalPage(physical), size_t(count) * kEmsPageSize, PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (p == MAP_FAILED) return false;
  for (int i = 0; i < count; ++i) g_frame[physical + i] = Mapping{};
  return true;
}

// Logical pages logical..logical+count-1 of the handle's file at physical
// pages physical..; false (the pages left with nothing mapped) on failure.
bool MapRun(uint16_t handle, int fd, int physical, uint16_t logical, int count) {
  void* p = mmap(PhysicalPage(physical), size_t(count) * kEmsPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                 fd, off_t(logical) * kEmsPageSize);
  if (p == MAP_FAILED) {
    Inaccessible(physical, count);
    return false;
  }
  for (int i = 0; i < count; ++i) g_frame[physical + i] = Mapping{handle, uint16_t(logical + i)};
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

uint8_t EmmMapPages(uint16_t handle, const EmmPageMap* maps, int count) {
  (void)g_frame_at_start;
  EnsureFrame();
  if (emm::DirFd() < 0) return kEmsErrSoftware;
  bool maps_any = false;
  for (int i = 0; i < count; ++i) maps_any = maps_any || maps[i].logical != kEmsUnmap;
  // A handle that maps must be there first; then every entry must fit.
  int pages = -1;
  const int fd = maps_any ? emm::PagesFd(handle, &pages) : -1;
  if (maps_any && fd < 0) return kEmsErrBadHandle;
  for (int i = 0; i < count; ++i) {
    if (maps[i].physical >= kEmsPhysicalPages) return kEmsErrPhysicalPage;
    if (maps[i].logical != kEmsUnmap && maps[i].logical >= pages) return kEmsErrLogicalPage;
  }
  uint8_t status = kEmsOk;
  for (int i = 0; i < count;) {
    // A run: physical pages one after another, unmapped or with logical
    // pages one after another.
    const bool unmap = maps[i].logical == kEmsUnmap;
    int n = 1;
    while (i + n < count && maps[i + n].physical == maps[i].physical + n &&
           (unmap ? maps[i + n].logical == kEmsUnmap : maps[i + n].logical == maps[i].logical + n))
      ++n;
    const bool done = unmap ? Inaccessible(maps[i].physical, n) : MapRun(handle, fd, maps[i].physical, maps[i].logical, n);
    if (!done) status = kEmsErrSoftware;
    i += n;
  }
  // Unmapping always clears the pages, even for a handle that has gone.
  if (status == kEmsOk && !maps_any && emm::HandlePageCount(handle) < 0) status = kEmsErrBadHandle;
  return status;
}

uint8_t EmmMapPage(uint16_t handle, uint8_t physical, uint16_t logical) {
  const EmmPageMap map{logical, physical};
  return EmmMapPages(handle, &map, 1);
}

}  // namespace platform
