// Whole strings and single characters through the CP932 tables, and the
// program's literals.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "platform/sjis/cp932_tables.h"
#include "platform/sjis/sjis.h"

namespace platform {

namespace {

constexpr int kJisFirst = 0x21;
constexpr int kJisCount = 94;  // 21h-7Eh for both bytes
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The character of a double-byte code, or kNoChar.
char16_t DoubleByteChar(uint8_t lead, uint8_t trail) {
  if (!IsSjisLead(lead) || !IsSjisTrail(trail)) return cp932::kNoChar;
  int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F;
  return cp932::kDouble[row][trail - cp932::kTrailFirst];
}

// The code point of the well-formed UTF-8 character at in[pos] (its length in
// *len), or -1: overlong forms, surrogates and anything past U+10FFFF are not
// characters.
long DecodeUtf8(std::string_view in, size_t pos, size_t* len) {
  const auto at = [&](size_t k) { return pos + k < in.size() ? uint8_t(in[pos + k]) : uint8_t(0); };
  uint8_t b = at(0);
  size_t n;
  long cp;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, cp = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, cp = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (size_t k = 1; k < n; ++k) {
    uint8_t c = at(k);
    if (pos + k >= in.size() || c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  *len = n;
  return cp;
}

// The CP932 code of a code point (a byte below 100h), 0 for none.
uint16_t Cp932Code(long cp) {
  if (cp < 0 || cp > 0xFFFF) return 0;
  const uint64_t word = cp932::kHas[cp / 64];
  const uint64_t bit = uint64_t(1) << (cp % 64);
  if ((word & bit) == 0) return 0;
  return cp932::kCodes[cp932::kCodesBefore[cp / 64] + std::popcount(word & (bit - 1))];
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (size_t i = 0; i < sjis.size();) {
    uint8_t b = uint8_t(sjis[i]);
    if (b < 0x80) {
      out += char(b);
      ++i;
      continue;
    }
    char16_t ch = cp932::kSingle[b - 0x80];
    size_t len = 1;
    if (ch == cp932::kNoChar && i + 1 < sjis.size()) {
      ch = DoubleByteChar(b, uint8_t(sjis[i + 1]));
      len = 2;
    }
    if (ch == cp932::kNoChar) {
      out += kReplacement;
      i += SjisCharLen(sjis, i);
      continue;
    }
    out += CodepointToUtf8(ch);
    i += len;
  }
  return out;
}

bool Utf8ToSjis(std::string_view utf8, std::string* out) {
  out->clear();
  out->reserve(utf8.size());
  bool clean = true;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t b = uint8_t(utf8[i]);
    if (b < 0x80) {
      *out += char(b);
      ++i;
      continue;
    }
    size_t len = 0;
    uint16_t code = Cp932Code(DecodeUtf8(utf8, i, &len));
    if (code == 0) {
      clean = false;
      *out += '?';
      i += Utf8RefusedLength(utf8, i);
      continue;
    }
    if (code > 0xFF) *out += char(code >> 8);
    *out += char(code & 0xFF);
    i += len;
  }
  return clean;
}

char32_t JisToUnicode(uint16_t jis) {
  int r = (jis >> 8) - kJisFirst;
  int c = (jis & 0xFF) - kJisFirst;
  if (r < 0 || r >= kJisCount || c < 0 || c >= kJisCount) return 0;
  uint16_t sjis = JisToSjisCode(jis);
  return DoubleByteChar(uint8_t(sjis >> 8), uint8_t(sjis & 0xFF));
}

const char* Sj(const char* utf8_literal) {
  static std::unordered_map<const char*, std::string> cache;
  auto it = cache.find(utf8_literal);
  if (it != cache.end()) return it->second.c_str();
  std::string sjis;
  if (!Utf8ToSjis(utf8_literal, &sjis)) {
    std::fprintf(stderr, "zol: text literal has no Shift-JIS form: \"%s\"\n", utf8_literal);
    std::abort();
  }
  // Nodes of an unordered_map never move, so the pointer stays valid.
  return cache.emplace(utf8_literal, std::move(sjis)).first->second.c_str();
}

std::string CodepointToUtf8(char32_t cp) {
  std::string utf8;
  if (cp < 0x80) {
    utf8 += char(cp);
    return utf8;
  }
  if (cp < 0x800) {
    utf8 += char(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    utf8 += char(0xE0 | (cp >> 12));
    utf8 += char(0x80 | ((cp >> 6) & 0x3F));
  } else {
    utf8 += char(0xF0 | (cp >> 18));
    utf8 += char(0x80 | ((cp >> 12) & 0x3F));
    utf8 += char(0x80 | ((cp >> 6) & 0x3F));
  }
  utf8 += char(0x80 | (cp & 0x3F));
  return utf8;
}

}  // namespace platform
