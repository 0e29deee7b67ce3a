// LZH archives as they come from anywhere: whatever the reader accepts lies
// inside the bytes it was given, every path it hands on splits into parts
// that stay below the directory extracted into, and the decoder never gives
// more than the header promised.
#include <string>
#include <string_view>
#include <vector>

#include "archiver/entry_path.h"
#include "archiver/lzh_archive.h"
#include "archiver/lzh_decode.h"
#include "fuzz_check.h"

namespace {

constexpr uint64_t kDecodeAtMost = 1 << 20;

void CheckParts(const std::vector<std::string>& parts) {
  FUZZ_CHECK(!parts.empty());
  for (const std::string& p : parts) {
    FUZZ_CHECK(!p.empty() && p != "." && p != "..");
    FUZZ_CHECK(p.find('\0') == std::string::npos);
    FUZZ_CHECK(p.find(char(archiver::kPathSeparator)) == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<archiver::ArchiveEntry> entries;
  const archiver::ArchiveRead read = archiver::ReadArchive(bytes, &entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    const archiver::ArchiveEntry& e = entries[i];
    const archiver::LzhHeader& h = e.header;
    FUZZ_CHECK(e.offset + h.header_size <= size);
    const bool cut = read == archiver::ArchiveRead::kDamaged && i + 1 == entries.size();
    if (!cut) FUZZ_CHECK(h.packed_size <= size - e.offset - h.header_size);
    FUZZ_CHECK(e.Data(bytes).size() <= h.packed_size);
    FUZZ_CHECK(h.method.size() == archiver::kMethodLength);
    FUZZ_CHECK(h.path.find('\0') == std::string::npos);
    std::vector<std::string> parts;
    if (archiver::SplitStoredPath(h.path, &parts) == archiver::PathVerdict::kOk) CheckParts(parts);
    if (h.original_size <= kDecodeAtMost) {
      uint64_t given = 0;
      archiver::DecodeEntry(h, e.Data(bytes), [&](const char*, size_t n) {
        given += n;
        FUZZ_CHECK(given <= h.original_size);
        return true;
      });
    }
  }
  return 0;
}
