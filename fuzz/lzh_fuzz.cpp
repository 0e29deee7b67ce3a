// Files the quick viewer meets: archives made anywhere, damaged or not an
// archive at all. The listing must end, every name it gives must lie inside
// the header block it came from, every row must fit the window, and the
// text dump of the same bytes must fill rows no wider than the window while
// moving on through the bytes.
#include <algorithm>
#include <cstring>

#include "fuzz_check.h"
#include "viewers/archive_listing.h"
#include "viewers/lzh_reader.h"
#include "viewers/text_dump.h"

namespace {

void CheckListing(const uint8_t* data, size_t size) {
  zol::LzhBytesSource source(data, size);
  if (zol::LzhOpenSource(&source) != zol::kLzhOpened) return;
  zol::LzhEntry entry;
  size_t entries = 0;
  for (const uint8_t* block; (block = zol::LzhNext(&entry));) {
    // Every header lies after the one before it, inside the file.
    FUZZ_CHECK(++entries <= size);
    FUZZ_CHECK(entry.nameLength >= 0 && entry.nameLength <= zol::kLzhBlockSize);
    if (entry.nameLength > 0) {
      const auto* name = reinterpret_cast<const uint8_t*>(entry.name);
      FUZZ_CHECK(name >= block && name + entry.nameLength <= block + zol::kLzhBlockSize);
    }
    FUZZ_CHECK(entry.next == 0 || entry.next <= size);
    char row[zol::kListingRowSize];
    for (bool lower : {false, true}) {
      zol::FormatListingRow(entry, lower, row);
      const size_t length = strnlen(row, sizeof row);
      FUZZ_CHECK(length == 31);
      for (size_t i = 0; i < length; ++i) FUZZ_CHECK(uint8_t(row[i]) >= 0x20);
    }
  }
  zol::LzhClose();
}

void CheckDump(const uint8_t* data, size_t size, int width, int tab) {
  // As much as the largest window reads.
  const int n = int(std::min<size_t>(size, 64 * 37));
  int pos = 0;
  while (pos < n) {
    char row[64];
    const int before = pos;
    const int cells = zol::BuildDumpLine(data, n, &pos, width, tab, row);
    FUZZ_CHECK(cells >= 0 && cells <= width);
    FUZZ_CHECK(int(strnlen(row, sizeof row)) == cells);
    FUZZ_CHECK(pos > before && pos <= n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckListing(data, size);
  const int tab = size > 0 ? int(int8_t(data[0])) : 4;  // QVTab has no range check
  CheckDump(data, size, 37, tab);
  CheckDump(data, size, 32, tab);
  return 0;
}
