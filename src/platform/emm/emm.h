// The expanded-memory driver (interrupt 67h). Handles and their pages live in
// files of a private per-user directory and outlive every process; a logical
// page mapped at one of the four physical pages of the page frame
// (kEmsFrameSeg) is that file's 16 KiB slice, shared with every process that
// maps it. A physical page with nothing mapped is inaccessible.
#pragma once
#include <cstdint>
#include <string>

#include "platform/memory/memory.h"

namespace platform {

constexpr uint32_t kEmsPageSize = 16384;
constexpr int kEmsPhysicalPages = 4;
constexpr uint32_t kEmsFrameFar = FarAddr(kEmsFrameSeg, 0);
constexpr uint16_t kEmsUnmap = 0xFFFF;  // logical page that unmaps

// Driver status codes (AH).
constexpr uint8_t kEmsOk = 0x00;
constexpr uint8_t kEmsErrSoftware = 0x80;
constexpr uint8_t kEmsErrBadHandle = 0x83;
constexpr uint8_t kEmsErrNoHandles = 0x85;      // every handle is in use
constexpr uint8_t kEmsErrNoPages = 0x88;        // not enough free pages
constexpr uint8_t kEmsErrZeroPages = 0x89;
constexpr uint8_t kEmsErrLogicalPage = 0x8A;    // logical page out of range
constexpr uint8_t kEmsErrPhysicalPage = 0x8B;   // physical page out of range
constexpr uint8_t kEmsErrNameNotFound = 0xA0;
constexpr uint8_t kEmsErrNameExists = 0xA1;

// The driver's handles live in a private directory (private_dir.h):
// $XDG_RUNTIME_DIR/zol/emm, else /tmp/zol-$UID/emm, or ZOL_EMM_DIR (tests);
// ZOL_EMM_DIR=none means no driver. Handles last until the directory goes
// (logout, reboot) or the launcher frees its own; a handle whose owner died
// unfreed is reclaimed by EmmFreeAbandoned.
//
// True when a driver is present (ZOL_EMM_DIR is not "none" and its directory
// can be used safely).
bool EmmPresent();
// The directory of the handles (created 0700 on first use); "" without a driver.
std::string EmmDirectory();

// 43h: allocate `pages` pages, which read as zeros. Status; *handle set on
// success.
uint8_t EmmAllocate(uint16_t pages, uint16_t* handle);
// EmmFreeAbandoned, then 43h, under one hold of the lock (what a launcher
// does as it starts).
uint8_t EmmAllocateReclaiming(uint16_t pages, uint16_t* handle);
// 44h: map logical page `logical` of `handle` at physical page 0-3; kEmsUnmap unmaps.
uint8_t EmmMapPage(uint16_t handle, uint8_t physical, uint16_t logical);
// 5000h: map (or with kEmsUnmap unmap) several pages of `handle` at once,
// each entry a logical page and the physical page it goes to. Every entry
// is checked before any is mapped; pages that follow one another are mapped
// together.
struct EmmPageMap {
  uint16_t logical;
  uint8_t physical;
};
uint8_t EmmMapPages(uint16_t handle, const EmmPageMap* maps, int count);
// 45h: free a handle and its pages.
uint8_t EmmFree(uint16_t handle);
// 4Ch: pages of a handle.
uint8_t EmmHandlePages(uint16_t handle, uint16_t* pages);
// 5301h: name a handle (8 bytes, not terminated).
uint8_t EmmSetName(uint16_t handle, const uint8_t name[8]);
// 5401h: find a handle by name.
uint8_t EmmFindName(const uint8_t name[8], uint16_t* handle);
// 42h: pages not yet allocated to any handle.
uint8_t EmmFreePages(uint16_t* pages);
// Not a LIM function: frees every unnamed handle whose owner has ended (a
// handle is held by the process that allocated it for as long as that
// process lives). A handle made by a driver that holds none (an earlier
// version, whose session may still be running) is never taken for
// abandoned. Named handles stay, as they are meant to be found again
// by a later process (the history page). The launcher calls it when it
// starts, so that launchers that were killed leave nothing behind. The
// number of handles freed.
int EmmFreeAbandoned();
// Total pages the driver offers (a limit of its own; ZOL_EMM_PAGES lowers it for tests).
uint16_t EmmTotalPages();

}  // namespace platform
