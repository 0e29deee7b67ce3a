/*
 * Turns the bytes of an archive into a list of entries, and one file into the bytes of an entry.
 * Reading finds the first header, then steps from header to header by the sizes each one gives
 * until ReadLzhHeader reports the end or a fault. Packing compresses the data, keeps the result
 * only if it is shorter, and puts a level-2 header in front. The closing zero byte is left to
 * whoever joins the entries.
 */
#include "archiver/lzh_archive.h"

#include "archiver/crc16.h"
#include "archiver/lh5_encoder.h"

namespace archiver {
namespace {

// How far into a self-extracting program the first header is looked for.
constexpr size_t kSfxSearch = 256 * 1024;

// A cheap test of the method field at offset 2, so the full header read runs only on likely
// places.
bool LooksLikeMethod(std::string_view b, size_t at) {
  return at + 7 <= b.size() && b[at + 2] == '-' && b[at + 3] == 'l' && b[at + 6] == '-';
}

size_t FirstHeader(std::string_view bytes) {
  LzhHeader h;
  auto found = [&](size_t at) {
    const HeaderRead r = ReadLzhHeader(bytes.substr(at), &h);
    // A cut entry still counts as a header, so ReadArchive can report damage. An unknown level
    // counts only at offset 0; further in, it may be a chance match in program code.
    return r == HeaderRead::kOk || r == HeaderRead::kDataCut || (at == 0 && r == HeaderRead::kUnknown);
  };
  if (found(0)) return 0;
  const size_t end = std::min(bytes.size(), kSfxSearch);
  for (size_t at = 1; at < end; ++at)
    if (LooksLikeMethod(bytes, at) && found(at)) return at;
  return std::string_view::npos;
}

}  // namespace

ArchiveRead ReadArchive(std::string_view bytes, std::vector<ArchiveEntry>* entries) {
  entries->clear();
  size_t at = FirstHeader(bytes);
  if (at == std::string_view::npos) return bytes.empty() ? ArchiveRead::kOk : ArchiveRead::kNotArchive;
  for (;;) {
    ArchiveEntry e;
    e.offset = at;
    switch (ReadLzhHeader(bytes.substr(at), &e.header)) {
      case HeaderRead::kEnd:
        return ArchiveRead::kOk;
      case HeaderRead::kOk:
        break;
      case HeaderRead::kDataCut:
        entries->push_back(std::move(e));
        return ArchiveRead::kDamaged;
      case HeaderRead::kUnknown:
        return ArchiveRead::kUnknownLevel;
      default:
        return ArchiveRead::kDamaged;
    }
    // After kOk the data fits, so `at` is at most bytes.size() and substr cannot throw. Exactly at
    // the end it yields an empty view, read as kEnd, so a missing closing zero is accepted.
    at += e.header.header_size + e.header.packed_size;
    entries->push_back(std::move(e));
  }
}

std::string PackEntry(std::string_view name, std::string_view data, int64_t mtime) {
  LzhHeader h;
  h.path = std::string(name);
  h.original_size = uint32_t(data.size());
  h.mtime = mtime;
  h.crc = Crc16(data);
  h.os_id = kOsWindows;
  std::string packed = EncodeLh5(data);
  std::string_view body = data;
  // Equal length stays -lh0-, and so does empty data.
  if (packed.size() < data.size()) {
    h.method = "-lh5-";
    body = packed;
  }
  h.packed_size = uint32_t(body.size());
  std::string out = WriteLevel2Header(h);
  out += body;
  return out;
}

}  // namespace archiver
