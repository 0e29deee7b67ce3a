// The machine state that a real PC keeps system-wide, shared by the launcher
// and every run of the file manager: one memory file, created by the launcher
// and inherited by its child (its descriptor named in ZOL_MACHINE_FD).
//
// Part of it is mapped into the DOS address space at kSharedSeg, so that far
// addresses into it (the current directory structure, the launcher's block in
// conventional memory) mean the same in both processes. The rest is host-side
// data of the machine (the drive table with host paths).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/memory/memory.h"

namespace platform {

// Layout of the DOS-visible part (offsets from kSharedSeg:0000).
constexpr uint16_t kMachineMagicOff = 0x0000;   // 8 bytes "ZOLMACH"
constexpr uint16_t kSysVarsOff = 0x0100;        // what 52h returns; +16h: far pointer to the CDS array
constexpr uint16_t kCdsOff = 0x0200;            // 26 entries of kCdsEntrySize bytes
constexpr uint16_t kCdsEntrySize = 88;
constexpr uint16_t kMachineWordsOff = 0x0C00;   // small machine words, see below
constexpr uint16_t kLauncherConvOff = 0x1000;   // the launcher's block without EMS
constexpr uint16_t kLauncherConvSize = 16384;

// Machine words at kMachineWordsOff (16-bit each).
constexpr uint16_t kWordCurrentDrive = kMachineWordsOff + 0;  // 0 = A:
constexpr uint16_t kWordLastDrive = kMachineWordsOff + 2;     // 26
constexpr uint16_t kWordDosVersion = kMachineWordsOff + 4;    // major in low byte, minor in high
constexpr uint16_t kDwordCreatorPid = kMachineWordsOff + 8;   // 32-bit: the process that made the state

// The host-side part: opaque bytes whose layout belongs to the DOS services.
constexpr size_t kSharedHostSize = 256 * 1024;

constexpr uint32_t SharedFar(uint16_t off) { return FarAddr(kSharedSeg, off); }

// Create a fresh machine state in this process (the launcher, or a test) and
// export its descriptor in ZOL_MACHINE_FD for children. 0 on success.
int MachineCreate();
// Attach to the state inherited from the launcher. 0 on success, -1 when
// there is none (the program was not started by the launcher).
int MachineAttach();
// A program started by the launcher lives no longer than the launcher: when
// the process that created the machine state ends (killed by anything),
// this process gets SIGHUP, which gives the terminal back and ends it. 0,
// or -1 when the creator is not (or no longer) this process's parent, or
// there is no machine.
int MachineFollowCreator();
// True once MachineCreate or MachineAttach succeeded.
bool MachinePresent();
// The host-side bytes (kSharedHostSize of them); null without a machine.
uint8_t* MachineHostArea();

}  // namespace platform
