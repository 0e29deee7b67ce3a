// Whole strings, the JIS cell table, and the program's literals.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <cstdlib>
#include <unordered_map>

#include "platform/sjis/sjis.h"
#include "platform/sjis/sjis_iconv.h"

namespace platform {

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  IconvConvert(IconvDir::kSjisToUtf8, sjis, &out);
  return out;
}

bool Utf8ToSjis(std::string_view utf8, std::string* out) {
  out->clear();
  return IconvConvert(IconvDir::kUtf8ToSjis, utf8, out);
}

namespace {

constexpr int kJisFirst = 0x21;
constexpr int kJisCount = 94;  // 21h-7Eh for both bytes

constexpr char32_t kNotYet = 0xFFFFFFFF;

// One JIS code through the converter, as a code point (0: none).
char32_t ConvertJis(uint16_t jis) {
  uint16_t sjis = JisToSjisCode(jis);
  char pair[2] = {char(sjis >> 8), char(sjis & 0xFF)};
  std::string utf8;
  if (!IconvConvert(IconvDir::kSjisToUtf8, std::string_view(pair, 2), &utf8)) return 0;
  // One character of UTF-8 back to a code point.
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  if (utf8.size() == 1) return u[0];
  if (utf8.size() == 2) return char32_t(((u[0] & 0x1F) << 6) | (u[1] & 0x3F));
  if (utf8.size() == 3) return char32_t(((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F));
  if (utf8.size() == 4)
    return char32_t(((u[0] & 0x07) << 18) | ((u[1] & 0x3F) << 12) | ((u[2] & 0x3F) << 6) | (u[3] & 0x3F));
  return 0;
}

// The renderer asks for thousands of cells per frame, so each JIS code is
// converted once, the first time it is asked for: a screen shows a few dozen
// of them, and converting all 8836 up front held up the first frame. A row of
// the table is made when a code of it is first asked for, as a screen uses a
// few rows of the 94 (the whole table took 35 KB of every session's heap).
struct JisRow {
  JisRow() { std::fill(std::begin(cp), std::end(cp), kNotYet); }
  char32_t cp[kJisCount];
};

}  // namespace

char32_t JisToUnicode(uint16_t jis) {
  static std::unique_ptr<JisRow> rows[kJisCount];
  int r = (jis >> 8) - kJisFirst;
  int c = (jis & 0xFF) - kJisFirst;
  if (r < 0 || r >= kJisCount || c < 0 || c >= kJisCount) return 0;
  if (!rows[r]) rows[r] = std::make_unique<JisRow>();
  char32_t& cp = rows[r]->cp[c];
  if (cp == kNotYet) cp = ConvertJis(jis);
  return cp;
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
