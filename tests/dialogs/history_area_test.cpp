// History areas on plain buffers: the byte layout, the order of entries, and
// what makes room for a new line.
#include "dialogs/history_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zol {
namespace {

struct Buffer {
  std::vector<uint8_t> bytes;
  explicit Buffer(size_t size) : bytes(size, 0) {}
  HistoryArea area() { return {bytes.data(), uint16_t(bytes.size())}; }
  int Add(const std::string& s) { return AreaAdd(area(), s.data(), int(s.size())); }
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (int n = 0; n < AreaCount(area()); ++n) {
      const uint8_t* t;
      int len;
      EXPECT_TRUE(AreaEntry(area(), n, &t, &len));
      // Copied by length, since an entry is followed by the next length byte and not by a zero of
      // its own.
      out.emplace_back(reinterpret_cast<const char*>(t), size_t(len));
    }
    return out;
  }
};

TEST(HistoryArea, EntriesAreLengthBytesAndTextOldestFirstEndedByZero) {
  Buffer b(32);
  EXPECT_EQ(b.Add("dir"), 1);
  EXPECT_EQ(b.Add("copy a b"), 2);
  // 1 + 3 bytes for "dir", 1 + 8 for "copy a b" and the closing zero make 14.
  const uint8_t expected[] = {3, 'd', 'i', 'r', 8, 'c', 'o', 'p', 'y', ' ', 'a', ' ', 'b', 0};
  EXPECT_EQ(std::vector<uint8_t>(b.bytes.begin(), b.bytes.begin() + sizeof expected),
            std::vector<uint8_t>(expected, expected + sizeof expected));
  EXPECT_EQ(b.Entries(), (std::vector<std::string>{"dir", "copy a b"}));
  const uint8_t* t;
  int len;
  EXPECT_FALSE(AreaEntry(b.area(), 2, &t, &len));
}

TEST(HistoryArea, RefusesEmptyLinesAndTheNewestAgain) {
  Buffer b(64);
  EXPECT_EQ(b.Add(""), -1);
  EXPECT_EQ(b.Add("a"), 1);
  EXPECT_EQ(b.Add("b"), 2);
  EXPECT_EQ(b.Add("b"), -1);
  EXPECT_EQ(b.Add("a"), 3);  // only the same line twice in a row is refused
  EXPECT_EQ(b.Entries(), (std::vector<std::string>{"a", "b", "a"}));
}

TEST(HistoryArea, FiveHundredTwelveBytesKeepTheNewestEightSixtyByteLines) {
  Buffer b(512);
  // Each line is 60 bytes, 61 with its length byte. Eight take 488 and the terminator makes 489; a
  // ninth would need 550 of the 512. So of the lines ending in A to L the four oldest go and E is
  // the first left.
  for (int i = 0; i < 12; ++i) b.Add(std::string(59, 'a' + i) + char('A' + i));
  std::vector<std::string> e = b.Entries();
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e.front().back(), 'E');
  EXPECT_EQ(e.back().back(), 'L');
  // The terminator follows the eighth entry directly, at offset 488.
  EXPECT_EQ(b.bytes[8 * 61], 0);
}

TEST(HistoryArea, NoMoreThan255EntriesEvenWhenThereIsRoom) {
  Buffer b(8192);
  // The numbers need about 1100 bytes of the 8192, so only the limit on entries can drop any: 300
  // - 255 = 45 go, and "45" is the oldest left.
  for (int i = 0; i < 300; ++i) b.Add(std::to_string(i));
  std::vector<std::string> e = b.Entries();
  ASSERT_EQ(e.size(), 255u);
  EXPECT_EQ(e.front(), "45");
  EXPECT_EQ(e.back(), "299");
}

TEST(HistoryArea, LineTooLongForAnyEntryIsRefused) {
  Buffer b(8);
  EXPECT_EQ(b.Add("123456"), 1);  // 6 bytes, its length byte and the terminator
  EXPECT_EQ(b.Add("1234567"), -1);
  EXPECT_EQ(b.Entries(), (std::vector<std::string>{"123456"}));
  Buffer big(1024);
  // The area has room for 256 characters here, but the length byte cannot hold more than 255.
  EXPECT_EQ(big.Add(std::string(256, 'x')), -1);
  EXPECT_EQ(big.Add(std::string(255, 'x')), 1);
}

TEST(HistoryArea, SpoiltAreaReadsAsAShorterList) {
  Buffer b(16);
  b.Add("ok");
  // "ok" fills bytes 0 to 2, so byte 3 was the terminator. As a length of 40 it points beyond the
  // 16 bytes, and reading stops before it.
  b.bytes[3] = 40;  // an entry running past the end of the area
  EXPECT_EQ(b.Entries(), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(b.Add("next"), 2);  // written over the spoilt entry
  EXPECT_EQ(b.Entries(), (std::vector<std::string>{"ok", "next"}));
}

TEST(HistoryArea, FindWalksFromAnEntryInEitherDirection) {
  Buffer b(256);
  for (const char* s : {"copy a", "dir", "cd x", "copy b", "cls"}) b.Add(s);
  struct Case {
    const char* key;
    // The start entry itself is tested first: "c" from 4 finds "cls" at 4. A start past the last
    // entry, 5 here, finds nothing, and so does a key longer than the entry it begins with, as
    // "copy a b" against "copy a".
    int from, direction, found;
  } cases[] = {
      {"co", 4, -1, 3}, {"co", 2, -1, 0},  {"co", 0, 1, 0},         {"co", 1, 1, 3},
      {"c", 4, -1, 4},  {"zz", 4, -1, -1}, {"copy a b", 4, -1, -1}, {"co", 5, -1, -1},
  };
  for (auto c : cases)
    EXPECT_EQ(AreaFind(b.area(), c.key, int(strlen(c.key)), c.from, c.direction), c.found)
        << c.key << " from " << c.from << " dir " << c.direction;
}

}  // namespace
}  // namespace zol
