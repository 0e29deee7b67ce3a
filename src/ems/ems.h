// Expanded-memory services of the file manager: a thin layer over the EMS
// driver (interrupt 67h, functions 43h, 44h, 4Ch, 5000h, 5301h, 5401h), the EMS
// state of one run and the page-mapping conventions.
//
// Launcher pages: logical page i of the launcher's handle belongs at physical
// page i, and is mapped only around accesses to the launcher's data. The
// history page "_ZOLHIS_" (one page, kept across runs) is mapped at physical
// page 3 only while a history operation runs. Without EMS no call is made.
#pragma once
#include <cstdint>

namespace zol {

constexpr uint16_t kEmsUnmapPage = 0xFFFF;  // logical page that unmaps
constexpr uint8_t kHistoryPhysicalPage = 3;
constexpr uint32_t kHistoryPageBytes = 16384;
inline constexpr uint8_t kHistoryName[8] = {'_', 'Z', 'O', 'L', 'H', 'I', 'S', '_'};

// 43h: the new handle, or -1 when the driver reports an error.
int16_t EmsAllocate(uint16_t pages);
// 44h: map logical page `logical` of `handle` at physical page 0-3
// (kEmsUnmapPage unmaps). The driver's status, 0 on success.
uint8_t EmsMapPage(uint16_t handle, uint8_t physical, uint16_t logical);
// 5000h: logical pages first.. of `handle` at physical pages first..,
// `count` of them (kEmsUnmapPage as `first_logical` unmaps them), in one call.
uint8_t EmsMapPages(uint16_t handle, uint8_t first_physical, uint16_t first_logical, uint8_t count);
// 4Ch: pages of the handle, 0 on error.
uint16_t EmsHandlePages(uint16_t handle);
// 5301h: name a handle with 8 bytes. The driver's status.
uint8_t EmsSetName(uint16_t handle, const uint8_t name[8]);
// 5401h: the handle with that 8-byte name, or -1.
int16_t EmsFindName(const uint8_t name[8]);

// Driver calls made through this layer since the program started (a run
// without EMS must make none).
uint32_t EmsCallCount();

struct EmsState {
  uint16_t launcherHandle;  // argument 1 without bit 15
  uint16_t inUse;           // 0 when the launcher gave no EMS handle (kNoEmsHandle)
  uint16_t launcherPages;   // pages of the launcher handle
  int16_t historyHandle;    // "_ZOLHIS_"; -1 without EMS or without a free page
  uint32_t historyWindow;   // far address of physical page 3
};

// Start-up of the EMS state from st->inUse (set by the caller, which reads the
// launcher's handle), st->launcherHandle and st->historyWindow: finds or
// creates the history page (zero-filled once when created).
// Returns 0; -1 when EMS is in use but the launcher's handle has no pages
// (its data cannot be reached).
int EmsStartUp(EmsState* st);

// Launcher pages at physical pages 0.. (at most the four of the frame), or
// only page 0 for a single field access. No-ops without EMS. Mapping is
// false (and nothing stays mapped) when a page cannot be mapped: the
// launcher's handle has gone or lost pages.
bool EmsMapLauncher(const EmsState& st);
void EmsUnmapLauncher(const EmsState& st);
bool EmsMapLauncherFirst(const EmsState& st);
void EmsUnmapLauncherFirst(const EmsState& st);

// The history page at physical page 3: true when it is mapped and
// st.historyWindow may be used; false (nothing mapped) without a history page.
bool EmsMapHistory(const EmsState& st);
void EmsUnmapHistory(const EmsState& st);

}  // namespace zol
