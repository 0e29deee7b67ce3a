// Byte-exact records and constants of the MS-DOS services: error codes,
// attribute bits, the disk transfer area, the drive parameter block, the
// current directory structure entry.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// MS-DOS error codes (what AX holds when the carry flag is set).
constexpr int kDosOk = 0;
constexpr int kDosErrInvalidFunction = 0x01;
constexpr int kDosErrFileNotFound = 0x02;
constexpr int kDosErrPathNotFound = 0x03;
constexpr int kDosErrTooManyOpenFiles = 0x04;
constexpr int kDosErrAccessDenied = 0x05;
constexpr int kDosErrInvalidHandle = 0x06;
constexpr int kDosErrInvalidAccess = 0x0C;
constexpr int kDosErrInvalidDrive = 0x0F;
constexpr int kDosErrCurrentDirectory = 0x10;  // removing the current directory
constexpr int kDosErrNotSameDevice = 0x11;
constexpr int kDosErrNoMoreFiles = 0x12;
// A critical error answered "fail" returns 13h + its critical error number:
constexpr int kDosErrWriteProtect = 0x13;      // critical 00h
constexpr int kDosErrUnknownUnit = 0x14;       // 01h
constexpr int kDosErrNotReady = 0x15;          // 02h
constexpr int kDosErrWriteFault = 0x1D;        // 0Ah
constexpr int kDosErrReadFault = 0x1E;         // 0Bh
constexpr int kDosErrGeneralFailure = 0x1F;    // 0Ch
constexpr int kDosErrFileExists = 0x50;
constexpr int kDosErrCritBase = 0x13;

// Attribute bits of a directory entry and of a search mask.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

// Open modes of 3Dh (access in bits 0-2; sharing and inherit bits are accepted and ignored).
constexpr uint8_t kOpenRead = 0;
constexpr uint8_t kOpenWrite = 1;
constexpr uint8_t kOpenReadWrite = 2;

// Origins of 42h.
constexpr uint8_t kSeekSet = 0;
constexpr uint8_t kSeekCur = 1;
constexpr uint8_t kSeekEnd = 2;

// Drive numbers: services that take "0 = default, 1 = A" say so; others take
// 0 = A (as 0Eh and 19h do).
constexpr int kDriveCount = 26;

// The disk transfer area of 4Eh/4Fh (43 bytes). The first 21 bytes belong to
// the layer (which search this is); the rest is what callers read.
struct DosDta {
  uint8_t reserved[21];
  uint8_t attr;       // 15h
  uint16_t time;      // 16h: hours << 11 | minutes << 5 | seconds / 2
  uint16_t date;      // 18h: (year - 1980) << 9 | month << 5 | day
  uint32_t size;      // 1Ah: FFFFFFFFh for files of 4 GiB and more
  char name[13];      // 1Eh: "NAME.EXT", upper case, NUL-terminated, Shift-JIS
} __attribute__((packed));
static_assert(sizeof(DosDta) == 0x2B);
static_assert(offsetof(DosDta, attr) == 0x15);
static_assert(offsetof(DosDta, time) == 0x16);
static_assert(offsetof(DosDta, date) == 0x18);
static_assert(offsetof(DosDta, size) == 0x1A);
static_assert(offsetof(DosDta, name) == 0x1E);

// The drive parameter block of 32h, MS-DOS 4.0+ layout (33 bytes).
struct DosDpb {
  uint8_t drive;               // 00h: 0 = A
  uint8_t unit;                // 01h
  uint16_t bytes_per_sector;   // 02h
  uint8_t highest_sector;      // 04h: sectors per cluster - 1
  uint8_t shift_count;         // 05h: log2 of sectors per cluster
  uint16_t reserved_sectors;   // 06h
  uint8_t fat_count;           // 08h
  uint16_t root_entries;       // 09h
  uint16_t first_data_sector;  // 0Bh
  uint16_t highest_cluster;    // 0Dh: clusters + 1
  uint16_t sectors_per_fat;    // 0Fh (16-bit from MS-DOS 4.0 on)
  uint16_t first_dir_sector;   // 11h
  uint32_t device_header;      // 13h: far pointer (0 here)
  uint8_t media_id;            // 17h: F8h fixed, F0h removable
  uint8_t accessed;            // 18h: 0 = accessed
  uint32_t next_dpb;           // 19h: far pointer, FFFFFFFFh at the end
  uint16_t search_start;       // 1Dh
  uint16_t free_clusters;      // 1Fh
} __attribute__((packed));
static_assert(sizeof(DosDpb) == 0x21);
static_assert(offsetof(DosDpb, bytes_per_sector) == 0x02);
static_assert(offsetof(DosDpb, highest_sector) == 0x04);
static_assert(offsetof(DosDpb, root_entries) == 0x09);
static_assert(offsetof(DosDpb, sectors_per_fat) == 0x0F);
static_assert(offsetof(DosDpb, free_clusters) == 0x1F);

// One entry of the current directory structure (MS-DOS 4.0+: 88 bytes),
// reached through 52h (+16h). The path at 0 is the drive's current directory
// as MS-DOS keeps it: "C:\DIR" for a normal drive, the real path of the other
// drive for a SUBST drive, "\\ZOL\R\DIR" for a remote drive.
struct DosCdsEntry {
  char path[67];               // 00h
  uint16_t flags;              // 43h: kCdsPhysical, | kCdsSubst, or kCdsNetwork; 0 = no drive
  uint32_t dpb;                // 45h: far pointer to the drive's DPB (0 until 32h was asked)
  uint16_t start_cluster;      // 49h
  uint16_t unknown_4b;         // 4Bh
  uint16_t unknown_4d;         // 4Dh
  uint16_t root_length;        // 4Fh: bytes of path that belong to the root ("C:" = 2)
  uint8_t device_type;         // 51h
  uint32_t ifs;                // 52h
  uint16_t ifs_data;           // 56h
} __attribute__((packed));
static_assert(sizeof(DosCdsEntry) == 88);
static_assert(offsetof(DosCdsEntry, flags) == 0x43);
static_assert(offsetof(DosCdsEntry, root_length) == 0x4F);

constexpr uint16_t kCdsPhysical = 0x4000;
constexpr uint16_t kCdsSubst = 0x1000;
constexpr uint16_t kCdsNetwork = 0x8000;

// 36h: the 16-bit figures as MS-DOS gives them. The product of the three
// factors never exceeds 2^31 - 1, so callers that multiply in 32 bits stay right
// (a large host file system is reported as about 2 GB, as MS-DOS does for big
// disks); DosGetFreeSpaceExact has the true figures.
struct DosFreeSpace {
  uint16_t sectors_per_cluster;
  uint16_t available_clusters;
  uint16_t bytes_per_sector;
  uint16_t total_clusters;
};
struct DosFreeSpaceExact {
  uint64_t total_bytes;
  uint64_t available_bytes;  // what an unprivileged user may still write
};

// Far address in the DOS address space where 32h leaves the drive parameter
// blocks (26 x 33 bytes, segment kDosDataSeg).
constexpr uint16_t kDosDataSeg = 0x0800;

}  // namespace platform
