#include "dialogs/history_area.h"

#include <cstring>

#include "dialogs/history_page.h"

namespace zol {

namespace {

// Walks the entries; an entry counts only when its text and the terminator
// after it lie inside the area, as every stored entry does.
struct AreaWalk {
  HistoryArea area;
  int count = 0;
  int newest = -1;  // offset of the newest entry
  int end = 0;      // offset of the terminating length byte

  explicit AreaWalk(HistoryArea a, int stopAt = kHistoryMaxEntries) : area(a) {
    while (count < stopAt && end < area.size) {
      int len = area.bytes[end];
      if (len == 0 || end + 1 + len >= area.size) break;
      newest = end;
      end += 1 + len;
      ++count;
    }
  }
};

bool BeginsWith(const uint8_t* text, int length, const char* key, int keyLength) {
  return length >= keyLength && std::memcmp(text, key, size_t(keyLength)) == 0;
}

}  // namespace

int AreaCount(HistoryArea area) { return AreaWalk(area).count; }

bool AreaEntry(HistoryArea area, int n, const uint8_t** text, int* length) {
  if (n < 0) return false;
  AreaWalk walk(area, n + 1);
  if (walk.count != n + 1) return false;
  *length = area.bytes[walk.newest];
  *text = area.bytes + walk.newest + 1;
  return true;
}

int AreaAdd(HistoryArea area, const char* text, int length) {
  // An entry needs its length byte and the terminator after it.
  if (length <= 0 || length > 255 || length + 2 > area.size) return -1;
  AreaWalk walk(area);
  int count = walk.count;
  int p = 0;
  if (count != 0) {
    int newestLen = area.bytes[walk.newest];
    if (newestLen == length && std::memcmp(area.bytes + walk.newest + 1, text, size_t(length)) == 0) return -1;
    p = walk.end;
  }
  // Oldest entries go until the new one and a terminator fit, and the list
  // keeps at most 255 entries.
  int need = p + length + 2 - area.size;
  int drop = 0;
  while (count > 0 && (need > drop || count == kHistoryMaxEntries)) {
    drop += area.bytes[drop] + 1;
    --count;
  }
  if (drop > 0) {
    std::memmove(area.bytes, area.bytes + drop, size_t(area.size - drop));
    p -= drop;
  }
  area.bytes[p] = uint8_t(length);
  std::memcpy(area.bytes + p + 1, text, size_t(length));
  area.bytes[p + 1 + length] = 0;
  return count + 1;
}

int AreaFind(HistoryArea area, const char* key, int keyLength, int from, int direction) {
  AreaWalk walk(area);
  if (from < 0 || from >= walk.count) return -1;
  int found = -1;
  int pos = 0;
  for (int n = 0; n < walk.count; ++n) {
    int len = area.bytes[pos];
    const uint8_t* text = area.bytes + pos + 1;
    pos += 1 + len;
    bool inRange = direction < 0 ? n <= from : n >= from;
    if (!inRange || !BeginsWith(text, len, key, keyLength)) continue;
    found = n;
    if (direction > 0) break;  // the first match upwards is the nearest newer one
  }
  return found;
}

}  // namespace zol
