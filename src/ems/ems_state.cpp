/*
 * Decides at start-up which EMS pages the run can use, then maps and unmaps them around accesses.
 * EmsStartUp must come first, since the other functions rely on the page count and history handle
 * it stores in EmsState. Each successful mapping is meant to be paired with its unmap function,
 * which uses the same handle and physical pages.
 */
#include <cstring>

#include "ems/ems.h"
#include "platform/memory/memory.h"

namespace zol {

namespace {

constexpr uint16_t kFramePages = 4;

uint16_t MappedLauncherPages(const EmsState& st) {
  // A handle with 2 pages maps 2, one with 10 maps only 4, the size of the frame.
  return st.launcherPages < kFramePages ? st.launcherPages : kFramePages;
}

// Creates the history page; -1 when the driver has no page left for it or
// it cannot be cleared.
int16_t CreateHistoryPage(const EmsState& st) {
  int16_t handle = EmsAllocate(1);
  if (handle < 0) return -1;
  EmsSetName(uint16_t(handle), kHistoryName);
  // Clear it only once it is really mapped: the window is inaccessible otherwise.
  if (EmsMapPage(uint16_t(handle), kHistoryPhysicalPage, 0) != 0) return -1;
  std::memset(platform::FarPtr(st.historyWindow), 0, kHistoryPageBytes);
  EmsMapPage(uint16_t(handle), kHistoryPhysicalPage, kEmsUnmapPage);
  return handle;
}

}  // namespace

int EmsStartUp(EmsState* st) {
  if (!st->inUse) {
    st->launcherPages = 0;
    st->historyHandle = -1;
    return 0;
  }
  st->launcherPages = EmsHandlePages(st->launcherHandle);
  if (st->launcherPages == 0) {
    st->historyHandle = -1;
    return -1;
  }
  st->historyHandle = EmsFindName(kHistoryName);
  // Only a page that was not found is created and cleared, so the contents of an existing one
  // survive.
  if (st->historyHandle < 0) st->historyHandle = CreateHistoryPage(*st);
  return 0;
}

bool EmsMapLauncher(const EmsState& st) {
  // Without EMS there is nothing to map, so this counts as success, whereas EmsMapHistory answers
  // false there.
  if (!st.inUse) return true;
  if (EmsMapPages(st.launcherHandle, 0, 0, uint8_t(MappedLauncherPages(st))) == 0) return true;
  EmsUnmapLauncher(st);
  return false;
}

void EmsUnmapLauncher(const EmsState& st) {
  if (st.inUse) EmsMapPages(st.launcherHandle, 0, kEmsUnmapPage, uint8_t(MappedLauncherPages(st)));
}

bool EmsMapLauncherFirst(const EmsState& st) {
  return !st.inUse || EmsMapPage(st.launcherHandle, 0, 0) == 0;
}

void EmsUnmapLauncherFirst(const EmsState& st) {
  if (st.inUse) EmsMapPage(st.launcherHandle, 0, kEmsUnmapPage);
}

bool EmsMapHistory(const EmsState& st) {
  if (!st.inUse || st.historyHandle < 0) return false;
  return EmsMapPage(uint16_t(st.historyHandle), kHistoryPhysicalPage, 0) == 0;
}

void EmsUnmapHistory(const EmsState& st) {
  if (st.inUse && st.historyHandle >= 0) EmsMapPage(uint16_t(st.historyHandle), kHistoryPhysicalPage, kEmsUnmapPage);
}

}  // namespace zol
