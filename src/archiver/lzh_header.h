// One entry's header in an LZH archive: read from levels 0, 1 and 2, written
// as level 2 with the name header first (so a reader of the archive's first
// 128 bytes finds the name).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace archiver {

constexpr size_t kMethodLength = 5;  // "-lh5-"

struct LzhHeader {
  int level = 2;
  std::string method = "-lh0-";
  // 64 bits: level 2 carries larger sizes in an extended header of its own.
  uint64_t packed_size = 0;    // the data that follows the header
  uint64_t original_size = 0;
  int64_t mtime = 0;           // Unix seconds
  uint16_t crc = 0;            // of the original data
  uint8_t os_id = 0;
  // The stored path in Shift-JIS as it stands, directories joined by
  // kPathSeparator (level 0 keeps its own separators, see entry_path.h);
  // never a NUL (what follows one is a comment, left out).
  std::string path;
  bool has_unix_mode = false;
  uint16_t unix_mode = 0;
  size_t header_size = 0;      // bytes before the data
};

// 0FFh: the directory separator of level-1 and level-2 directory headers.
constexpr char kPathSeparator = char(0xFF);
constexpr uint8_t kOsMsDos = 'M';
// What we write: long, case-kept names in Shift-JIS, as the archivers of
// Windows store them (readers lower-case MS-DOS names that are all capitals).
constexpr uint8_t kOsWindows = 'W';
constexpr uint8_t kOsUnix = 'U';

enum class HeaderRead {
  kOk,
  kEnd,        // the archive's closing zero byte, or its end
  kTruncated,  // the header runs past the end
  kDataCut,    // a whole header whose data runs past the end (*out is filled)
  kDamaged,    // a check sum or CRC that does not match, or sizes that contradict
  kUnknown,    // a level this reader does not know
};

// The header at the start of `bytes`; the data is bytes[header_size,
// header_size + packed_size) on kOk.
HeaderRead ReadLzhHeader(std::string_view bytes, LzhHeader* out);

// A level-2 header for `h` (h.path holds no directory: the name header only).
std::string WriteLevel2Header(const LzhHeader& h);

}  // namespace archiver
