// Drive information: the MS-DOS queries about a drive (removable medium,
// drive parameter block, current directory structure entry, version) and
// the I command's window.
#pragma once
#include <cstdint>

namespace zol {

// IOCTL 4408h for drive n (0 current, 1 = A): 0 removable, 1 fixed, or the
// MS-DOS error code of a failed call (callers treat it as fixed).
int16_t IsRemovable(int16_t drive);

// 32h for drive n (1 = A): far address of its drive parameter block, 0 when
// the drive has none.
uint32_t GetDriveParams(int16_t drive);

// Far address of drive d's (0 = A) entry in the current directory structure.
uint32_t GetDirEntryOfDrive(int16_t drive);

// major * 256 + minor: the true version (3306h), else what 30h says.
uint16_t GetDosVersion();

// Kind of a drive from its flags word.
enum DriveKind : int { kDriveNormal, kDriveSubst, kDriveRemote, kDriveInvalid };
DriveKind DriveKindOf(uint16_t flags);

// The I command: the window about the panel's drive until it is acknowledged.
// 0, or F0h when the drive has no drive parameter block.
uint8_t ShowDriveInfo();

// The figures of the window, as numbers (for the window and its tests).
struct DriveFigures {
  int letter;               // 'A'..
  DriveKind kind;
  bool removable;
  uint64_t totalBytes;      // 64 bits: today's disks pass 4 GB
  uint64_t availableBytes;
  uint16_t bytesPerSector;
  uint16_t sectorsPerCluster;
  uint16_t sectorsPerFat;
  uint16_t rootEntries;
  uint16_t version;         // major * 256 + minor
  char realPath[68];        // the entry's path for SUBST and remote drives, else empty
};
// False when the drive has no drive parameter block.
bool ReadDriveFigures(int letter, DriveFigures* out);
// Completes the lines of the drive window (dialog 33) with the figures.
void FillDriveInfo(const DriveFigures& figures);

}  // namespace zol
