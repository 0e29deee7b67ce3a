// Facts about drives: free space (36h), the drive parameter block (32h),
// removable media (4408h), the list of lists (52h), versions (30h, 3306h),
// volume labels.
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/critical_internal.h"
#include "platform/dos/dos.h"
#include "platform/dos/drive_roots.h"
#include "platform/dos/machine_tables.h"
#include "platform/memory/machine_tick.h"
#include "platform/memory/memory.h"

namespace platform {
namespace {

// Answers questions about a drive from the host file system behind its root and from the drive
// records and tables in DOS memory. Free space and the parameter block both go through Statvfs and
// then Figures, so the two services describe a volume with the same clusters. The version is a
// word in DOS memory, so setting it changes what both version queries return.
constexpr uint16_t kBytesPerSector = 512;
constexpr uint64_t kMaxSectorsPerCluster = 64;  // 32 KB clusters, as the largest FAT16 volumes have

int DriveOf(int drive_1_based) {
  return drive_1_based == 0 ? dosimpl::CurrentDrive() : drive_1_based - 1;
}

// Takes a drive with 0 = A and returns 0 or an MS-DOS error; the outputs are written only on
// success.
int Statvfs(int d, DosFreeSpaceExact* exact, uint64_t* block) {
  dosimpl::RootRef root;
  int r = dosimpl::DriveRoot(d, &root);
  if (r != 0) return r;
  struct statvfs sv;
  int err = 0;
  r = dosimpl::HostCall(d, kCritAreaDos, [&] { return fstatvfs(root->fd.Get(), &sv) == 0 ? 0 : errno; }, &err);
  if (r > 0) return r;
  if (r < 0) return kDosErrInvalidDrive;
  // f_blocks and f_bavail count units of f_frsize; f_bsize stands in where the host reports that
  // as 0.
  uint64_t frsize = sv.f_frsize ? sv.f_frsize : sv.f_bsize;
  exact->total_bytes = uint64_t(sv.f_blocks) * frsize;
  exact->available_bytes = uint64_t(sv.f_bavail) * frsize;
  *block = frsize;
  return 0;
}

// The 16-bit figures: clusters of the host's block size where the volume
// fits in 65535 of them, larger clusters up to 32 KB, then clamped.
void Figures(const DosFreeSpaceExact& exact, uint64_t block, DosFreeSpace* out) {
  uint64_t spc = block / kBytesPerSector;
  if (spc == 0) spc = 1;
  uint64_t p = 1;
  while (p < spc && p < kMaxSectorsPerCluster) p <<= 1;
  // A power of two is needed because the parameter block stores its logarithm. With 4096-byte
  // blocks and 1 GiB, the search starts at 8 sectors; 8, 16 and 32 give 262144, 131072 and 65536
  // clusters, all too many, so it ends at 64 with 32768.
  spc = p;
  while (spc < kMaxSectorsPerCluster && exact.total_bytes / (spc * kBytesPerSector) > 0xFFFF) spc <<= 1;
  uint64_t cluster = spc * kBytesPerSector;
  uint64_t total = exact.total_bytes / cluster, avail = exact.available_bytes / cluster;
  out->sectors_per_cluster = uint16_t(spc);
  out->bytes_per_sector = kBytesPerSector;
  out->total_clusters = uint16_t(total > 0xFFFF ? 0xFFFF : total);
  out->available_clusters = uint16_t(avail > out->total_clusters ? out->total_clusters : avail);
}

}  // namespace

int DosGetFreeSpaceExact(int drive, DosFreeSpaceExact* out) {
  MachineTick();
  uint64_t block;
  return Statvfs(DriveOf(drive), out, &block);
}

int DosGetFreeSpace(int drive, DosFreeSpace* out) {
  MachineTick();
  DosFreeSpaceExact exact;
  uint64_t block;
  int r = Statvfs(DriveOf(drive), &exact, &block);
  // 36h reports a bad drive as FFFFh in place of the sectors per cluster, so the record is filled
  // on failure too.
  if (r != 0) {
    *out = DosFreeSpace{0xFFFF, 0, 0, 0};
    return r;
  }
  Figures(exact, block, out);
  return 0;
}

int DosGetDpb(int drive, uint32_t* dpb_far) {
  MachineTick();
  int d = DriveOf(drive);
  if (!dosimpl::DriveIsMapped(d) || dosimpl::DriveIsRemote(d)) return kDosErrInvalidDrive;
  DosFreeSpaceExact exact;
  uint64_t block;
  if (Statvfs(d, &exact, &block) != 0) return kDosErrInvalidDrive;
  DosFreeSpace f;
  Figures(exact, block, &f);
  bool removable = dosimpl::DriveIsRemovable(d);
  // Each drive has a fixed slot of 33 bytes, so C (2) lies at offset 66 and a later call
  // overwrites the same block.
  uint32_t far = FarAddr(kDosDataSeg, uint16_t(d * sizeof(DosDpb)));
  DosDpb b{};
  b.drive = uint8_t(d);
  b.unit = uint8_t(d);
  b.bytes_per_sector = f.bytes_per_sector;
  b.highest_sector = uint8_t(f.sectors_per_cluster - 1);
  while ((1u << b.shift_count) < f.sectors_per_cluster) ++b.shift_count;
  b.reserved_sectors = 1;
  b.fat_count = 2;
  b.root_entries = removable ? 224 : 512;
  // A FAT16 of this many clusters: two bytes per cluster and the two reserved entries.
  b.sectors_per_fat = uint16_t(((uint32_t(f.total_clusters) + 2) * 2 + kBytesPerSector - 1) / kBytesPerSector);
  // Boot sector, FATs, root directory, then data: 32768 clusters need 129 sectors per FAT, so the
  // directory starts at 1 + 2 * 129 = 259 and, with 512 entries of 32 bytes, data at 291.
  b.first_dir_sector = uint16_t(b.reserved_sectors + b.fat_count * b.sectors_per_fat);
  b.first_data_sector = uint16_t(b.first_dir_sector + b.root_entries * 32 / kBytesPerSector);
  b.highest_cluster = uint16_t(f.total_clusters + 1);
  b.media_id = removable ? 0xF0 : 0xF8;
  b.next_dpb = d + 1 < kDriveCount ? FarAddr(kDosDataSeg, uint16_t((d + 1) * sizeof(DosDpb))) : 0xFFFFFFFFu;
  b.search_start = 2;
  b.free_clusters = f.available_clusters;
  std::memcpy(FarPtr(far), &b, sizeof b);
  dosimpl::CdsEntry(d)->dpb = far;
  *dpb_far = far;
  return 0;
}

int DosIoctlRemovable(int drive, uint16_t* answer) {
  MachineTick();
  int d = DriveOf(drive);
  if (!dosimpl::DriveIsMapped(d)) return kDosErrInvalidDrive;
  if (dosimpl::DriveIsRemote(d)) return kDosErrInvalidFunction;  // as MS-DOS answers for network drives
  *answer = dosimpl::DriveIsRemovable(d) ? 0 : 1;
  return 0;
}

uint32_t DosGetListOfLists() { return SharedFar(kSysVarsOff); }

uint16_t DosGetVersion() { return PeekW(SharedFar(kWordDosVersion)); }

int DosGetTrueVersion(uint8_t* major, uint8_t* minor) {
  uint16_t v = DosGetVersion();
  // 3306h came with MS-DOS 5; older versions answer FFh, and the outputs stay untouched.
  if ((v & 0xFF) < 5) return 0xFF;
  *major = uint8_t(v & 0xFF);
  *minor = uint8_t(v >> 8);
  return 0;
}

void DosSetVersion(uint8_t major, uint8_t minor) {
  // Major goes in the low byte, as 30h returns it in AL: 6.20 is stored as 1406h.
  PokeW(SharedFar(kWordDosVersion), uint16_t(major | (minor << 8)));
}

// Here 0 is A, not the default drive, and a SUBST drive shows the label of the drive beneath it.
int DosGetVolumeLabel(int drive, char out[13]) {
  const dosimpl::HostDriveRecord* r = dosimpl::MappedDrive(dosimpl::BaseDrive(drive));
  if (!r || !r->label[0]) return kDosErrNoMoreFiles;
  size_t len = strnlen(r->label, 11);
  std::memset(out, 0, 13);
  // A label over 8 bytes is shown like a file name: "WORKDISK01" becomes "WORKDISK.01". The
  // longest takes 12 bytes, leaving the last zero as terminator.
  if (len <= 8) {
    std::memcpy(out, r->label, len);
  } else {
    std::memcpy(out, r->label, 8);
    out[8] = '.';
    std::memcpy(out + 9, r->label + 8, len - 8);
  }
  return 0;
}

}  // namespace platform
