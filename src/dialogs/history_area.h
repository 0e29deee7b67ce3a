// One input field's history area as plain bytes: entries oldest first, each a
// length byte (1-255) and that many bytes of text, a length byte 0 after the
// last. The walks never leave the area, so a page spoilt by some other
// program reads as a shorter list instead of running off its end.
#pragma once
#include <cstdint>

namespace zol {

struct HistoryArea {
  uint8_t* bytes;
  uint16_t size;
};

// Number of entries (at most 255).
int AreaCount(HistoryArea area);
// Entry n (0 = oldest): its text and length; false when there is no entry n.
bool AreaEntry(HistoryArea area, int n, const uint8_t** text, int* length);
// Store `text` as the newest entry, dropping the oldest ones until it fits
// and fewer than 255 remain. -1 (nothing stored) when the text is empty,
// equal to the newest entry, or too long for any area entry; else the new count.
int AreaAdd(HistoryArea area, const char* text, int length);
// The entry nearest to `from` that begins with the key: searched from
// `from` down to 0 (direction -1) or up to the newest (+1). -1 when none.
int AreaFind(HistoryArea area, const char* key, int keyLength, int from, int direction);

}  // namespace zol
