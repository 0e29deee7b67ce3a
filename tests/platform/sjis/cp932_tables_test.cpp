// The program's CP932 tables and converter against the C library's own
// converter, which they replace: every single byte and byte pair, every
// character of the Basic Multilingual Plane and a sample beyond it, broken
// UTF-8 and random text both ways must come out byte for byte the same.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/sjis/sjis.h"
#include "platform/sjis/sjis_iconv.h"

namespace platform {
namespace {

std::string HostToUtf8(std::string_view sjis) {
  std::string out;
  IconvConvert(IconvDir::kSjisToUtf8, sjis, &out);
  return out;
}

// Compares one UTF-8 text both in the result and in the report of loss.
void ExpectSameToSjis(std::string_view utf8) {
  std::string host;
  bool host_clean = IconvConvert(IconvDir::kUtf8ToSjis, utf8, &host);
  std::string ours;
  bool ours_clean = Utf8ToSjis(utf8, &ours);
  ASSERT_EQ(ours, host) << testing::PrintToString(std::string(utf8));
  ASSERT_EQ(ours_clean, host_clean) << testing::PrintToString(std::string(utf8));
}

TEST(Cp932Tables, EveryByteAndBytePairAsTheHostConvertsThem) {
  for (int a = 0; a < 0x100; ++a) {
    const std::string one(1, char(a));
    ASSERT_EQ(SjisToUtf8(one), HostToUtf8(one)) << a;
    for (int b = 0; b < 0x100; ++b) {
      // The pair followed by ASCII: a character cut short at the end and one
      // that stops before a plain byte are both seen.
      const std::string text{char(a), char(b), 'A'};
      ASSERT_EQ(SjisToUtf8(text), HostToUtf8(text)) << std::hex << a << " " << b;
    }
  }
}

TEST(Cp932Tables, EveryCharacterToShiftJisAsTheHostConvertsIt) {
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    ExpectSameToSjis(CodepointToUtf8(cp) + "A");
  }
  for (char32_t cp = 0x10000; cp < 0x110000; cp += 0x3F1) ExpectSameToSjis(CodepointToUtf8(cp));
}

TEST(Cp932Tables, ExtensionRowsRoundTripAsTheHostDoesIt) {
  // NEC row 13, the NEC-selected IBM extensions (EDh-EEh) and the IBM
  // extensions (FAh-FCh) share characters: what each comes back as is the
  // C library's choice, and ours must be the same.
  for (int lead : {0x87, 0xED, 0xEE, 0xFA, 0xFB, 0xFC}) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string code{char(lead), char(trail)};
      const std::string utf8 = SjisToUtf8(code);
      ExpectSameToSjis(utf8);
    }
  }
}

TEST(Cp932Tables, BrokenUtf8AsTheHostReplacesIt) {
  // Overlong forms of characters CP932 has (\u00A7, A, \uFF01) must not
  // pass for them.
  const char* const cases[] = {
      "\xE0\x82\xA7", "\xC1\x81", "\xF0\x8F\xBC\x81", "\xC0\x80",
      "\x80", "a\xBF" "b", "\xC0\xAF", "\xC1\xBF", "\xC2", "\xC2\x41", "\xE0\x80\x80", "\xE0\x9F\xBF",
      "\xE3\x81", "\xE3\x81" "A", "\xE3\x41\x81", "\xED\xA0\x80", "\xED\xBF\xBF", "\xEF\xBF\xBE",
      "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80",
      "\xFE\xFF", "\xF0\x9F\x98", "\xF0\x9F\x98\x80\x80", "\xE6\x97" "b\xE6\x97\xA5",
  };
  for (const char* c : cases) ExpectSameToSjis(c);
}

TEST(Cp932Tables, RandomTextBothWaysAsTheHostConvertsIt) {
  std::mt19937 random(21);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(size_t(random() % 24), '\0');
    // Bytes weighted towards the ranges where characters and faults lie.
    for (char& c : bytes) c = char(random() % 3 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
    ASSERT_EQ(SjisToUtf8(bytes), HostToUtf8(bytes)) << testing::PrintToString(bytes);
    ExpectSameToSjis(bytes);
    ExpectSameToSjis(HostToUtf8(bytes));
  }
}

}  // namespace
}  // namespace platform
