// The Shift-JIS <-> JIS X 0208 arithmetic (the byte classes are inline).
#include "platform/sjis/sjis.h"

namespace platform {

size_t Utf8RefusedLength(std::string_view s, size_t i) {
  uint8_t b = uint8_t(s[i]);
  size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  for (size_t k = 1; k < n; ++k) {
    // A broken or truncated sequence ends at the first byte that does not continue it.
    if (i + k >= s.size() || (uint8_t(s[i + k]) & 0xC0) != 0x80) return k;
  }
  return n;
}

uint16_t SjisToJisCode(uint16_t sjis) {
  unsigned s1 = sjis >> 8;
  unsigned s2 = sjis & 0xFF;
  if (s1 >= 0xE0) s1 -= 0x40;
  if (s2 >= 0x80) s2 -= 1;
  unsigned j1 = (s1 - 0x81) * 2 + 0x21;
  unsigned j2 = s2 - 0x1F;
  if (j2 >= 0x7F) {
    j1 += 1;
    j2 -= 0x5E;
  }
  return uint16_t(((j1 & 0xFF) << 8) | (j2 & 0xFF));
}

uint16_t JisToSjisCode(uint16_t jis) {
  unsigned j1 = jis >> 8;
  unsigned j2 = jis & 0xFF;
  unsigned s1 = (j1 - 0x21) / 2 + 0x81;
  if (s1 > 0x9F) s1 += 0x40;
  unsigned s2;
  if (j1 & 1) {  // odd rows take the lower half of the trail range
    s2 = j2 + 0x1F;
    if (s2 >= 0x7F) s2 += 1;
  } else {
    s2 = j2 + 0x7E;
  }
  return uint16_t(((s1 & 0xFF) << 8) | (s2 & 0xFF));
}

char32_t SjisByteToUnicode(uint8_t b) {
  if (b < 0x80) return b;
  if (b >= 0xA1 && b <= 0xDF) return char32_t(0xFF61 + (b - 0xA1));
  return 0;
}

}  // namespace platform
