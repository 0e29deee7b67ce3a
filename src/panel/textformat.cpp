/*
 * Turns numbers, DOS stamps and file names into fixed-width screen text. The name functions walk
 * Shift-JIS by whole characters, so neither a cut nor a case change splits or alters a double-byte
 * one.
 */
#include "panel/textformat.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/sjis/sjis.h"

namespace zol {

void FormatThousands(int64_t value, char* text) {
  char* out = text;
  // Work on the magnitude as unsigned, so that the most negative value is whole too.
  uint64_t v = uint64_t(value);
  if (value < 0) {
    *out++ = '-';
    v = 0 - v;
  }
  // Finds the highest group: 1234567 gives divisor 1000000, so "1" is printed, then ",234" and
  // ",567". Zero keeps divisor 1 and prints "0".
  uint64_t divisor = 1;
  while (v / divisor >= 1000) divisor *= 1000;
  out += std::sprintf(out, "%llu", static_cast<unsigned long long>(v / divisor));
  while (divisor > 1) {
    divisor /= 1000;
    out += std::sprintf(out, ",%03llu", static_cast<unsigned long long>((v / divisor) % 1000));
  }
}

void FormatBytesToFit(uint64_t value, int width, char* text) {
  FormatThousands(int64_t(value), text);
  if (int(std::strlen(text)) <= width) return;
  std::snprintf(text, kThousandsSize, "%llu", static_cast<unsigned long long>(value));
  if (int(std::strlen(text)) <= width) return;
  static const char kUnits[] = "KMGTPE";
  // For 123456789012 in 11 cells, K gives "120,563,270", which leaves no cell for the letter, so M
  // follows: "117,737M". Each division rounds down.
  for (const char* unit = kUnits; *unit; ++unit) {
    value /= 1024;
    FormatThousands(int64_t(value), text);
    size_t len = std::strlen(text);
    if (int(len) + 1 <= width) {
      text[len] = *unit;
      text[len + 1] = 0;
      return;
    }
  }
}

void UnpackDosTime(int16_t out[6], uint16_t date, uint16_t time) {
  out[0] = int16_t((date >> 9) + 1980);
  out[1] = int16_t((date >> 5) & 0x0F);
  out[2] = int16_t(date & 0x1F);
  // Date 5821h unpacks to 2024, 1, 1. Seconds are stored halved, so they come out even.
  out[3] = int16_t(time >> 11);
  out[4] = int16_t((time >> 5) & 0x3F);
  out[5] = int16_t((time & 0x1F) * 2);
}

namespace {

// How many of the first `limit` bytes of text[0..len) hold whole characters.
size_t WholeBytes(const char* text, size_t len, size_t limit) {
  size_t i = 0;
  while (i < len && i < limit) {
    const size_t step = platform::SjisCharLen(std::string_view(text, len), i);
    // With limit 8, a double-byte character starting at byte 7 is dropped and 7 is returned.
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace

void FormatNameField(char dest[12], const char* name, bool lower) {
  std::memset(dest, ' ', 12);
  size_t len = strnlen(name, 12);
  const char* dot = static_cast<const char*>(std::memchr(name, '.', len));
  // A double-byte character at a cut is left out whole.
  if (dot) {
    // "README.TXT" fills cells 0-5 and 8-11; ".." has an empty base and lands in cells 8 and 9.
    size_t base = size_t(dot - name);
    std::memcpy(dest, name, WholeBytes(name, base, 8));
    std::memcpy(dest + 8, dot, WholeBytes(dot, len - base, 4));
  } else {
    std::memcpy(dest, name, WholeBytes(name, len, 12));
  }
  // The field has no NUL, so the length must be given.
  if (lower) LowerAsciiSjis(dest, 12);
}

void LowerAsciiSjis(char* text, size_t n) {
  for (size_t i = 0; i < n && text[i] != 0;) {
    uint8_t b = uint8_t(text[i]);
    if (platform::IsSjisLeadStrict(b)) {
      // A trail byte can equal a capital letter: lowering the 41h in 83h 41h would make another
      // character.
      i += 2;
      continue;
    }
    if (b >= 'A' && b <= 'Z') text[i] = char(b + ('a' - 'A'));
    ++i;
  }
}

}  // namespace zol
