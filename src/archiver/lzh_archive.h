// An LZH archive as a sequence of entries, each a header and its data, and
// a closing zero byte.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archiver/lzh_header.h"

namespace archiver {

struct ArchiveEntry {
  LzhHeader header;
  size_t offset = 0;  // where the header starts in the archive
  std::string_view Raw(std::string_view archive) const {
    return archive.substr(offset, header.header_size + header.packed_size);
  }
  // Less than packed_size when the archive is cut short inside it.
  std::string_view Data(std::string_view archive) const {
    return archive.substr(offset + header.header_size, header.packed_size);
  }
};

enum class ArchiveRead {
  kOk,
  kNotArchive,  // no LZH header where one should start
  kDamaged,     // a header that fails its check, or an entry cut short
  kUnknownLevel,  // a header of a level other than 0, 1 and 2
};

// The entries of `bytes`. A self-extracting program is looked through for
// its first header. On kDamaged, *entries holds the entries before the
// damage, and last the one whose data is cut short if that is the damage.
ArchiveRead ReadArchive(std::string_view bytes, std::vector<ArchiveEntry>* entries);

// A level-2 entry for `data` stored under the Shift-JIS name `name`:
// -lh5- when that is smaller, -lh0- otherwise.
std::string PackEntry(std::string_view name, std::string_view data, int64_t mtime);

constexpr char kArchiveEnd = 0;

}  // namespace archiver
