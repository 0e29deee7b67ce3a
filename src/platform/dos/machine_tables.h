// Where the DOS services keep their part of the shared machine state: the
// drive table in the host-side bytes, the current directory structure and
// the machine words in the DOS-visible part.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_types.h"
#include "platform/memory/machine_state.h"

namespace platform::dosimpl {

constexpr uint32_t kDrivePresent = 0x01;
constexpr uint32_t kDriveRemovable = 0x02;
constexpr uint32_t kDriveReadOnly = 0x04;
constexpr uint32_t kDriveRemote = 0x08;
constexpr uint32_t kDriveDosMedia = 0x10;
constexpr uint32_t kDriveSubst = 0x20;

constexpr size_t kHostPathMax = 4096;

struct HostDriveRecord {
  uint32_t flags;
  int32_t subst_drive;   // 0 = A: for SUBST drives
  char label[12];        // Shift-JIS, NUL-terminated
  char subst_path[68];   // Shift-JIS "\SRC" inside subst_drive
  char host_root[kHostPathMax];  // UTF-8, absolute
};
static_assert(sizeof(HostDriveRecord) == 4 + 4 + 12 + 68 + kHostPathMax);

struct HostDriveTable {
  char magic[8];  // "ZOLDRV1", or zeros before the first install
  uint32_t generation;  // bumped by every install, so other processes drop cached roots
  uint32_t reserved;
  HostDriveRecord drives[kDriveCount];
};
static_assert(offsetof(HostDriveTable, drives) == 16);
static_assert(sizeof(HostDriveTable) <= kSharedHostSize);

// Null without a machine.
HostDriveTable* DriveTable();
// Record of a mapped drive (0 = A), null when it is not mapped.
const HostDriveRecord* MappedDrive(int drive);
DosCdsEntry* CdsEntry(int drive);

// The current directory of a drive relative to its root ("" or "A\B"),
// and setting it (rel already checked for length).
const char* CurrentRel(int drive);
void SetCurrentRel(int drive, const char* rel);
// Bytes a relative current directory may have: a full path "X:\rel" stays
// within 64 bytes and the structure's path (the real path for SUBST) within 66.
size_t MaxCurrentRel(int drive);

int CurrentDrive();
void SetCurrentDriveWord(int drive);

}  // namespace platform::dosimpl
