/*
 * Parses one header of level 0, 1 or 2 into an LzhHeader. ReadLzhHeader reads the fields at common
 * offsets, lets the level choose ReadLevel01 or ReadLevel2, then trims the name and checks that
 * the data fits. Levels 1 and 2 share ReadExtensions, which follows the chain of extended headers
 * and overwrites fields already set from the base header, so base fields must be filled before the
 * walk. The directory is collected apart and joined to the name after it.
 */
#include "archiver/lzh_header.h"

#include <algorithm>
#include <ctime>

#include "archiver/crc16.h"

namespace archiver {
namespace {

// Offsets shared by every level.
constexpr size_t kOffMethod = 2;
constexpr size_t kOffPacked = 7;
constexpr size_t kOffOriginal = 11;
constexpr size_t kOffStamp = 15;
constexpr size_t kOffLevel = 20;
// Levels 0 and 1: a name of its own length, then the CRC.
constexpr size_t kOffNameLength = 21;
constexpr size_t kOffName = 22;
// Level 2: 16-bit total size, CRC, OS, first extended header's size.
constexpr size_t kOffL2Crc = 21;
constexpr size_t kOffL2Os = 23;
constexpr size_t kOffL2FirstExt = 24;
// Offset 24 plus the two bytes of the first extended header's size; the chain starts here.
constexpr size_t kL2BaseSize = 26;

// Extended header types.
constexpr uint8_t kExtCommon = 0x00;
constexpr uint8_t kExtName = 0x01;
constexpr uint8_t kExtDirectory = 0x02;
constexpr uint8_t kExtSizes64 = 0x42;  // packed and original size, 8 bytes each
constexpr uint8_t kExtUnixMode = 0x50;
constexpr uint8_t kExtUnixTime = 0x54;
// Level 0's Unix extension after the CRC: 'U', version, time, mode, ...
constexpr size_t kL0UnixExtMin = 1 + 1 + 4 + 2;

// Little-endian: bytes 34h 12h give 1234h. The casts to uint8_t keep bytes from 80h up from being
// sign-extended. These readers check no bounds; callers do so first.
uint16_t Get16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
uint32_t Get32(std::string_view b, size_t at) { return uint32_t(Get16(b, at)) | uint32_t(Get16(b, at + 2)) << 16; }
uint64_t Get64(std::string_view b, size_t at) { return uint64_t(Get32(b, at)) | uint64_t(Get32(b, at + 4)) << 32; }

// From the low bit up: 5 bits of seconds halved, 6 of minutes, 5 of hours, 5 of day, 4 of month, 7
// of years since 1980. 58210000h has year 44, month 1, day 1: midnight on 1 January 2024. The
// stamp is taken as local time, with mktime deciding on summer time; a failure gives 0.
int64_t DosStampToUnix(uint32_t stamp) {
  std::tm tm{};
  tm.tm_sec = int(stamp & 0x1F) * 2;
  tm.tm_min = int(stamp >> 5 & 0x3F);
  tm.tm_hour = int(stamp >> 11 & 0x1F);
  tm.tm_mday = int(stamp >> 16 & 0x1F);
  tm.tm_mon = int(stamp >> 21 & 0x0F) - 1;
  tm.tm_year = int(stamp >> 25) + 80;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  return t == std::time_t(-1) ? 0 : int64_t(t);
}

// Needs five bytes; ReadLzhHeader has checked the length before it takes the method.
bool ValidMethod(std::string_view m) { return m[0] == '-' && m[4] == '-'; }

// Walks the extended headers from `at` (the size of the first is `size`),
// each [type][data][next size], within bytes[0, end). `counted` sums their lengths.
bool ReadExtensions(std::string_view b, size_t at, size_t size, size_t end, LzhHeader* out,
                    std::string* dir, size_t* counted, size_t* crc_at) {
  *counted = 0;
  // A size counts the type byte and the two bytes of the next size, so 3 is the least and a size
  // of 8 leaves 5 data bytes. Each turn therefore moves forward by at least 3, and the walk ends
  // at a zero size or at a header that does not fit.
  while (size != 0) {
    if (size < 3 || at + size > end) return false;
    const uint8_t type = uint8_t(b[at]);
    const std::string_view data = b.substr(at + 1, size - 3);
    switch (type) {
      case kExtCommon:
        // Remembers where the header CRC lies, just past the type byte. Level 1 passes null and
        // has no use for it.
        if (data.size() >= 2 && crc_at) *crc_at = at + 1;
        break;
      case kExtName:
        out->path = std::string(data);
        break;
      case kExtDirectory:
        *dir = std::string(data);
        break;
      case kExtUnixMode:
        if (data.size() >= 2) {
          out->has_unix_mode = true;
          out->unix_mode = Get16(data, 0);
        }
        break;
      case kExtSizes64:
        // These replace the 32-bit sizes ReadLevel2 has set. In level 1, packed_size is set again
        // from the base header after the walk.
        if (data.size() >= 16) {
          out->packed_size = Get64(data, 0);
          out->original_size = Get64(data, 8);
        }
        break;
      case kExtUnixTime:
        if (data.size() >= 4) out->mtime = int64_t(Get32(data, 0));
        break;
      default:
        break;
    }
    *counted += size;
    at += size;
    // `at` is already past this header, so its last two bytes, the next size, lie just behind.
    size = Get16(b, at - 2);
  }
  return true;
}

// Called after the walk because the directory header may come before or after the name header.
// Without a directory the name stays as it is.
void JoinDirectory(const std::string& dir, LzhHeader* out) {
  if (dir.empty()) return;
  std::string joined = dir;
  if (joined.back() != kPathSeparator) joined += kPathSeparator;
  out->path = joined + out->path;
}

HeaderRead ReadLevel01(std::string_view b, int level, LzhHeader* out) {
  // The first byte leaves out itself and the check sum byte, hence the 2. The sum runs over the
  // rest of the base header, modulo 256.
  const size_t base = size_t(uint8_t(b[0])) + 2;
  if (b.size() < base || base < kOffName + 2) return HeaderRead::kTruncated;
  uint8_t sum = 0;
  for (size_t i = 2; i < base; ++i) sum = uint8_t(sum + uint8_t(b[i]));
  if (sum != uint8_t(b[1])) return HeaderRead::kDamaged;
  const size_t name_len = uint8_t(b[kOffNameLength]);
  const size_t crc_at = kOffName + name_len;
  // The name length comes from the file, so the CRC behind the name must still lie within the base
  // header.
  if (crc_at + 2 > base) return HeaderRead::kDamaged;
  out->path = std::string(b.substr(kOffName, name_len));
  out->crc = Get16(b, crc_at);
  out->mtime = DosStampToUnix(Get32(b, kOffStamp));
  uint32_t packed = Get32(b, kOffPacked);
  size_t header = base;
  if (level == 0) {
    // The Unix extension some archivers add: the real time and the mode.
    const size_t ext = crc_at + 2;
    if (ext + kL0UnixExtMin <= base && uint8_t(b[ext]) == kOsUnix) {
      out->os_id = kOsUnix;
      out->mtime = int64_t(Get32(b, ext + 2));
      out->has_unix_mode = true;
      out->unix_mode = Get16(b, ext + 6);
    } else if (ext < base) {
      // Without the full Unix extension, a byte left after the CRC is taken as the OS, and the DOS
      // stamp stays.
      out->os_id = uint8_t(b[ext]);
    }
  } else {
    // Level 1: OS, then extended headers whose lengths count as packed data.
    if (crc_at + 5 > base) return HeaderRead::kDamaged;
    out->os_id = uint8_t(b[crc_at + 2]);
    std::string dir;
    size_t counted = 0;
    // An empty name header in the chain would wipe out the base header's name; this copy restores
    // it.
    const std::string name = out->path;
    if (!ReadExtensions(b, base, Get16(b, base - 2), b.size(), out, &dir, &counted, nullptr))
      return HeaderRead::kTruncated;
    if (out->path.empty()) out->path = name;
    if (counted > packed) return HeaderRead::kDamaged;
    // With 1000 in the packed field and 60 bytes of extended headers, 940 bytes are data and the
    // header grows by 60. The check before it keeps the subtraction from wrapping.
    packed -= uint32_t(counted);
    header += counted;
    JoinDirectory(dir, out);
  }
  out->packed_size = packed;
  out->header_size = header;
  return HeaderRead::kOk;
}

HeaderRead ReadLevel2(std::string_view b, LzhHeader* out) {
  const size_t total = Get16(b, 0);
  if (total < kL2BaseSize) return HeaderRead::kDamaged;
  if (b.size() < total) return HeaderRead::kTruncated;
  out->mtime = int64_t(Get32(b, kOffStamp));
  out->crc = Get16(b, kOffL2Crc);
  out->os_id = uint8_t(b[kOffL2Os]);
  out->packed_size = Get32(b, kOffPacked);
  std::string dir;
  size_t counted = 0;
  size_t crc_at = 0;
  // The chain may end past the size given: OS-9/68k archivers count two
  // bytes fewer. The data follows the chain.
  if (!ReadExtensions(b, kL2BaseSize, Get16(b, kOffL2FirstExt), b.size(), out, &dir, &counted, &crc_at))
    return HeaderRead::kTruncated;
  // The larger one wins: a chain ending at 256 under a total of 257 has a padding byte, which
  // belongs to the header and its CRC.
  const size_t header = std::max(total, kL2BaseSize + counted);
  // Zero means no CRC was given, as a real position lies beyond the base. The CRC was taken with
  // its own two bytes zero, so they are cleared in a copy first.
  if (crc_at != 0) {
    std::string copy(b.substr(0, header));
    copy[crc_at] = copy[crc_at + 1] = 0;
    if (Crc16(copy) != Get16(b, crc_at)) return HeaderRead::kDamaged;
  }
  JoinDirectory(dir, out);
  out->header_size = header;
  return HeaderRead::kOk;
}

}  // namespace

HeaderRead ReadLzhHeader(std::string_view b, LzhHeader* out) {
  *out = LzhHeader{};
  if (b.empty() || b[0] == 0) return HeaderRead::kEnd;
  // After this the fixed offsets of all three levels can be read.
  if (b.size() < kL2BaseSize) return HeaderRead::kTruncated;
  out->method = std::string(b.substr(kOffMethod, kMethodLength));
  if (!ValidMethod(out->method)) return HeaderRead::kDamaged;
  out->original_size = Get32(b, kOffOriginal);
  out->level = uint8_t(b[kOffLevel]);
  HeaderRead r = HeaderRead::kUnknown;
  if (out->level == 0 || out->level == 1)
    r = ReadLevel01(b, out->level, out);
  else if (out->level == 2)
    r = ReadLevel2(b, out);
  // On these failures *out may be partly filled.
  if (r != HeaderRead::kOk) return r;
  // Some archivers keep a comment after a NUL in the name.
  out->path = out->path.substr(0, out->path.find('\0'));
  // header_size is at most b.size() here, so the subtraction cannot wrap, whereas adding a 64-bit
  // packed_size to it could.
  if (b.size() - out->header_size < out->packed_size) return HeaderRead::kDataCut;
  return HeaderRead::kOk;
}

}  // namespace archiver
