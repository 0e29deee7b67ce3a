/*
 * Provides the 1 MiB DOS address space as one host mapping, little-endian access to it by far
 * address, and the allocator for conventional memory. The allocator keeps its bookkeeping in a map
 * outside that space, so a program writing past its block cannot damage the list.
 */
#include "platform/memory/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace platform {

uint8_t* DosSpace() {
  static uint8_t* base = [] {
    void* p = mmap(nullptr, kDosSpaceSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      std::perror("zol: DOS address space");
      std::abort();
    }
    return static_cast<uint8_t*>(p);
  }();
  return base;
}

int64_t LinearOf(const void* p) {
  auto d = static_cast<const uint8_t*>(p) - DosSpace();
  return (d >= 0 && d < int64_t(kDosSpaceSize)) ? d : -1;
}

uint16_t PeekW(uint32_t far) {
  uint32_t l = FarToLinear(far);
  return uint16_t(LinearPtr(l)[0] | (LinearPtr(l + 1)[0] << 8));
}
void PokeW(uint32_t far, uint16_t v) {
  uint32_t l = FarToLinear(far);
  LinearPtr(l)[0] = uint8_t(v);
  LinearPtr(l + 1)[0] = uint8_t(v >> 8);
}
uint32_t PeekD(uint32_t far) {
  // The offset of the high word wraps inside the segment: at offset FFFEh it is read from offset
  // 0000h.
  return PeekW(far) | (uint32_t(PeekW(FarAddr(FarSeg(far), uint16_t(FarOff(far) + 2)))) << 16);
}
void PokeD(uint32_t far, uint32_t v) {
  PokeW(far, uint16_t(v));
  PokeW(FarAddr(FarSeg(far), uint16_t(FarOff(far) + 2)), uint16_t(v >> 16));
}

namespace {
// Allocated blocks: start segment -> paragraphs. First fit over the gaps.
std::map<uint16_t, uint16_t>& Blocks() {
  static std::map<uint16_t, uint16_t> blocks;
  return blocks;
}
uint32_t g_arenaEnd = kArenaEndSeg;

// A new block reads as zeros. Its whole pages are handed back to the host
// instead of written: they read as zeros again and take no memory until
// used, so a large array that is only partly filled costs what is filled.
void ZeroBlock(uint8_t* p, size_t n) {
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (uintptr_t(p) + page - 1) & ~(page - 1);
  const uintptr_t to = (uintptr_t(p) + n) & ~(page - 1);
  // This gives zeros only because the arena is private anonymous memory; shared file pages would
  // keep their contents. With 4 KiB pages, a block at 20010h of 3000h bytes drops 21000h-22FFFh
  // and clears the two ends by hand.
  if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) != 0) {
    std::memset(p, 0, n);
    return;
  }
  std::memset(p, 0, from - uintptr_t(p));
  std::memset(reinterpret_cast<void*>(to), 0, uintptr_t(p) + n - to);
}
}  // namespace

int DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
  uint32_t at = kArenaStartSeg;
  uint32_t biggest = 0;
  auto& blocks = Blocks();
  // The loop goes one round past the last block to look at the gap up to the arena's end.
  for (auto it = blocks.begin();; ++it) {
    uint32_t gapEnd = (it == blocks.end()) ? g_arenaEnd : it->first;
    // There is no gap between adjoining blocks, or when the limit was lowered below a block.
    if (gapEnd > at) {
      uint32_t gap = gapEnd - at;
      if (gap >= paragraphs) {
        blocks[uint16_t(at)] = paragraphs;
        *segment = uint16_t(at);
        ZeroBlock(LinearPtr(at << 4), size_t(paragraphs) << 4);
        return 0;
      }
      if (gap > biggest) biggest = gap;
    }
    if (it == blocks.end()) break;
    at = uint32_t(it->first) + it->second;
  }
  // Asking for FFFFh paragraphs always fails and so reports the largest gap, 8000h in an empty
  // arena.
  if (largest) *largest = uint16_t(biggest > 0xFFFF ? 0xFFFF : biggest);
  return kDosErrNoMemory;
}

int DosFree(uint16_t segment) {
  auto& blocks = Blocks();
  auto it = blocks.find(segment);
  // Only the exact start segment is accepted, not one inside a block.
  if (it == blocks.end()) return kDosErrBadBlock;
  blocks.erase(it);
  return 0;
}

void DosSetMemoryLimit(uint32_t bytes) {
  // 65536 bytes are 1000h paragraphs, so the end becomes 3000h. Blocks already above it stay
  // allocated.
  uint32_t end = bytes == 0 ? kArenaEndSeg : kArenaStartSeg + (bytes >> 4);
  g_arenaEnd = end > kArenaEndSeg ? kArenaEndSeg : end;
}

void DosResetArena() {
  // Only the bookkeeping goes; old bytes remain until DosAllocate zeroes them.
  Blocks().clear();
  g_arenaEnd = kArenaEndSeg;
}

}  // namespace platform
