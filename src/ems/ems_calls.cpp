/*
 * Passes each request to the platform's EMM functions and turns their results into the simple
 * forms the callers test: a handle or -1, a page count or 0, or the raw status. The functions
 * share only the call counter, which goes up before the driver answers, so failed calls count too.
 */
#include "platform/emm/emm.h"
#include "ems/ems.h"

namespace zol {

namespace {
uint32_t g_calls = 0;
}

uint32_t EmsCallCount() { return g_calls; }

int16_t EmsAllocate(uint16_t pages) {
  ++g_calls;
  uint16_t handle = 0;
  if (platform::EmmAllocate(pages, &handle) != platform::kEmsOk) return -1;
  return int16_t(handle);
}

uint8_t EmsMapPage(uint16_t handle, uint8_t physical, uint16_t logical) {
  ++g_calls;
  return platform::EmmMapPage(handle, physical, logical);
}

uint8_t EmsMapPages(uint16_t handle, uint8_t first_physical, uint16_t first_logical, uint8_t count) {
  ++g_calls;
  platform::EmmPageMap maps[platform::kEmsPhysicalPages];
  if (count > platform::kEmsPhysicalPages) return platform::kEmsErrPhysicalPage;
  for (uint8_t i = 0; i < count; ++i) {
    // The unmap marker is repeated unchanged for each page; adding i would turn 0xFFFF into
    // logical page 0.
    maps[i] = {first_logical == kEmsUnmapPage ? kEmsUnmapPage : uint16_t(first_logical + i), uint8_t(first_physical + i)};
  }
  return platform::EmmMapPages(handle, maps, count);
}

uint16_t EmsHandlePages(uint16_t handle) {
  ++g_calls;
  uint16_t pages = 0;
  if (platform::EmmHandlePages(handle, &pages) != platform::kEmsOk) return 0;
  return pages;
}

uint8_t EmsSetName(uint16_t handle, const uint8_t name[8]) {
  ++g_calls;
  return platform::EmmSetName(handle, name);
}

int16_t EmsFindName(const uint8_t name[8]) {
  ++g_calls;
  uint16_t handle = 0;
  if (platform::EmmFindName(name, &handle) != platform::kEmsOk) return -1;
  return int16_t(handle);
}

}  // namespace zol
