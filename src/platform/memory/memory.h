// The DOS address space of this process: 1 MiB of bytes reached through far
// addresses, and the conventional-memory arena behind MS-DOS 48h/49h.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Fixed places in the address space (segments).
constexpr uint32_t kDosSpaceSize = 0x100000;
constexpr uint16_t kConsoleWorkSeg = 0x0060;  // console work area (0060:0111, 0060:0112)
constexpr uint16_t kSharedSeg = 0x1000;       // machine state shared with the launcher (64 KiB)
constexpr uint32_t kSharedDosSize = 0x10000;
constexpr uint16_t kArenaStartSeg = 0x2000;   // first paragraph the arena hands out
constexpr uint16_t kArenaEndSeg = 0xA000;     // 640 KiB
constexpr uint16_t kTextCodeSeg = 0xA000;     // text display memory, code plane
constexpr uint16_t kTextAttrSeg = 0xA200;     // attribute plane
constexpr uint16_t kEmsFrameSeg = 0xD000;     // four 16 KiB physical EMS pages

// A far address as the system passes it around: segment * 65536 + offset.
constexpr uint32_t FarAddr(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 16) | off; }
constexpr uint16_t FarSeg(uint32_t far) { return uint16_t(far >> 16); }
constexpr uint16_t FarOff(uint32_t far) { return uint16_t(far & 0xFFFF); }
// Linear address segment * 16 + offset (wraps at 1 MiB as an 8086 would).
constexpr uint32_t FarToLinear(uint32_t far) {
  return ((uint32_t(FarSeg(far)) << 4) + FarOff(far)) & (kDosSpaceSize - 1);
}
// Normalised far address of a linear one (offset below 16).
constexpr uint32_t LinearToFar(uint32_t linear) {
  return FarAddr(uint16_t(linear >> 4), uint16_t(linear & 15));
}

// Base of the address space; created on first use, never moves.
uint8_t* DosSpace();
// Host pointer for a far address / a linear address.
inline uint8_t* FarPtr(uint32_t far) { return DosSpace() + FarToLinear(far); }
inline uint8_t* LinearPtr(uint32_t linear) { return DosSpace() + (linear & (kDosSpaceSize - 1)); }
// Linear address of a host pointer inside the space; -1 for a pointer outside it.
int64_t LinearOf(const void* p);

// Little-endian word and double-word access at a far address.
uint16_t PeekW(uint32_t far);
void PokeW(uint32_t far, uint16_t v);
uint32_t PeekD(uint32_t far);
void PokeD(uint32_t far, uint32_t v);

// MS-DOS error codes of the memory services.
constexpr int kDosErrNoMemory = 8;
constexpr int kDosErrBadBlock = 9;

// 48h: allocate `paragraphs` of conventional memory. 0 with *segment set, or
// kDosErrNoMemory with *largest (if given) set to the biggest free block.
int DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest = nullptr);
// 49h: free a block obtained from DosAllocate.
int DosFree(uint16_t segment);
// Lower the top of the arena (bytes of conventional memory usable from
// kArenaStartSeg), so that "not enough memory" can be produced; 0 restores 640 KiB.
void DosSetMemoryLimit(uint32_t bytes);
// Forget every block (tests and a fresh start of a program).
void DosResetArena();

}  // namespace platform
