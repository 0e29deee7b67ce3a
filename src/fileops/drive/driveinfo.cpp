/*
 * Gathers a drive's figures from MS-DOS calls and from tables read directly in DOS memory. The
 * drive parameter block comes first, since without one nothing else is read; the version then
 * decides how that block and the current directory structure are laid out. Drive numbers count
 * from 1 for the calls and from 0 for the directory structure.
 */
#include "fileops/drive/driveinfo.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_types.h"
#include "platform/memory/memory.h"

namespace zol {

int16_t IsRemovable(int16_t drive) {
  uint16_t answer = 1;
  int r = platform::DosIoctlRemovable(drive, &answer);
  return r != 0 ? int16_t(r) : int16_t(answer);
}

uint32_t GetDriveParams(int16_t drive) {
  uint32_t dpb = 0;
  return platform::DosGetDpb(drive, &dpb) == 0 ? dpb : 0;
}

uint16_t GetDosVersion() {
  uint8_t major = 0, minor = 0;
  if (platform::DosGetTrueVersion(&major, &minor) == 0) return uint16_t(major << 8 | minor);
  // With AL = 06h and AH = 16h the swap gives 0616h, the same major-first order as above, so
  // versions compare as plain numbers.
  uint16_t ax = platform::DosGetVersion();  // AL major, AH minor
  return uint16_t((ax & 0xFF) << 8 | ax >> 8);
}

uint32_t GetDirEntryOfDrive(int16_t drive) {
  const uint32_t lists = platform::DosGetListOfLists();
  const uint32_t array = platform::PeekD(platform::FarAddr(platform::FarSeg(lists), uint16_t(platform::FarOff(lists) + 0x16)));
  // Entries grew from 81 to 88 bytes with DOS 4; drive 2 (C) then starts 176 bytes into the array.
  const uint16_t size = GetDosVersion() >= 0x400 ? 88 : 81;
  return platform::FarAddr(platform::FarSeg(array), uint16_t(platform::FarOff(array) + drive * size));
}

DriveKind DriveKindOf(uint16_t flags) {
  switch (flags) {
    case 0x4000: return kDriveNormal;
    case 0x5000: return kDriveSubst;
    case 0x8000: return kDriveRemote;
    default: return kDriveInvalid;
  }
}

bool ReadDriveFigures(int letter, DriveFigures* out) {
  *out = DriveFigures{};
  out->letter = letter;
  const int16_t n = int16_t(letter - 'A' + 1);
  const uint32_t dpb = GetDriveParams(n);
  if (dpb == 0) return false;
  platform::DosFreeSpaceExact space{};
  // When this call fails both byte counts stay 0 and the other figures are still filled in.
  if (platform::DosGetFreeSpaceExact(n, &space) == 0) {
    out->totalBytes = space.total_bytes;
    out->availableBytes = space.available_bytes;
  }
  out->version = GetDosVersion();
  const uint8_t* block = platform::FarPtr(dpb);
  out->bytesPerSector = platform::PeekW(dpb + 2);
  // The block holds the highest sector number within a cluster, so 7 means 8 sectors.
  out->sectorsPerCluster = uint16_t(block[4] + 1);
  out->rootEntries = platform::PeekW(dpb + 9);
  // This field is a word from DOS 4 on and a single byte before.
  out->sectorsPerFat = out->version >= 0x400 ? platform::PeekW(dpb + 0x0F) : block[0x0F];

  const auto* entry = reinterpret_cast<const platform::DosCdsEntry*>(platform::FarPtr(GetDirEntryOfDrive(int16_t(n - 1))));
  out->kind = DriveKindOf(entry->flags);
  if (out->kind == kDriveSubst || out->kind == kDriveRemote)
    std::memcpy(out->realPath, entry->path, strnlen(entry->path, sizeof entry->path));
  out->removable = IsRemovable(n) == 0;
  return true;
}

}  // namespace zol
