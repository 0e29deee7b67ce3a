#include "viewers/lzh_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lzh_builder.h"
#include "viewers/archive_listing.h"

namespace zol::test {
namespace {

struct Listed {
  std::string name;
  LzhEntry entry;
};

// Every entry LzhNext gives for the bytes, with the LzhOpenSource result.
std::vector<Listed> List(const std::string& bytes, int* opened = nullptr) {
  LzhBytesSource source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::vector<Listed> out;
  const int r = LzhOpenSource(&source);
  if (opened) *opened = r;
  if (r != kLzhOpened) return out;
  LzhEntry e;
  while (LzhNext(&e) && out.size() < 1000) out.push_back({std::string(e.name ? e.name : "", size_t(e.nameLength)), e});
  LzhClose();
  return out;
}

const uint16_t kDate = DosDate(2010, 1, 2), kTime = DosTime(3, 4, 6);

TEST(LzhReader, NamesOfTheThreeLevels) {
  const std::string archive = Level0("DIR\\SUB\\A.TXT", kDate, kTime, "abc") +
                              Level0("unix/b.c", kDate, kTime) +
                              Level0("mac\xFF" "c.h", kDate, kTime) +
                              // The trail byte 5Ch of a double-byte character separates nothing.
                              Level0("\x95\x5C.TXT", kDate, kTime) +
                              Level1("BASE.TXT", kDate, kTime, {}) +
                              Level1("SUB\\L1.TXT", kDate, kTime, {{0x02, "SUB\xFF"}}) +
                              // A comment after a NUL in the name is not part of it.
                              Level0(std::string("n.txt\0comment", 13), kDate, kTime) +
                              Level1("", kDate, kTime, {{0x02, "dir\xFF"}, {0x01, "long name.txt"}}, "xy") +
                              Level2(1262307600, {{0x02, "d\xFF"}, {0x01, "l2.txt"}}, "data") + '\0';
  const std::vector<Listed> listed = List(archive);
  const std::vector<std::string> names = {"A.TXT", "b.c", "c.h", "\x95\x5C.TXT", "BASE.TXT", "L1.TXT", "n.txt", "long name.txt", "l2.txt"};
  ASSERT_EQ(listed.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(listed[i].name, names[i]) << i;
  EXPECT_EQ(listed[0].entry.date, kDate);
  EXPECT_EQ(listed[0].entry.time, kTime);
  EXPECT_EQ(listed.back().entry.seconds, 1262307600u);
}

TEST(LzhReader, Level2WithoutNameHeaderHasNoName) {
  const std::vector<Listed> listed = List(Level2(1, {{0x02, "subdir\xFF"}}) + Level2(1, {}) + '\0');
  ASSERT_EQ(listed.size(), 2u);
  for (const Listed& l : listed) EXPECT_EQ(l.entry.nameLength, 0);
}

TEST(LzhReader, FindsTheArchiveBehindExtractionCode) {
  std::string program(700, 'M');  // across the first read of the search
  program += Level0("IN.TXT", kDate, kTime) + '\0';
  int opened;
  const std::vector<Listed> listed = List(program, &opened);
  EXPECT_EQ(opened, kLzhOpened);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "IN.TXT");

  List("plain text - no header here-", &opened);
  EXPECT_EQ(opened, kLzhNoHeader);
  List("", &opened);
  EXPECT_EQ(opened, kLzhNoHeader);
}

// Headers whose next position would not move on, lies beyond the file, or
// whose extended headers point anywhere: the listing ends, never loops and
// never reads beyond the block.
TEST(LzhReader, DamagedHeadersEndTheListing) {
  std::string backwards = Level0("A", kDate, kTime);
  // Compressed size FFFFFFFFh: the next position wraps below this one.
  std::memset(&backwards[7], 0xFF, 4);
  EXPECT_EQ(List("xx" + backwards + Level0("B", kDate, kTime)).size(), 1u);

  std::string beyond = Level0("A", kDate, kTime, "abc");
  beyond.resize(beyond.size() - 1);  // the data cut short
  EXPECT_EQ(List(beyond + '\0').size(), 1u);
  EXPECT_EQ(List(beyond).size(), 1u);

  // A chain whose size word is 1 or 2 would stand still: no name. One that
  // reaches past the header is cut at the header's end (here the NUL of the
  // size word after the name ends it first).
  for (uint16_t size : {1, 2, 200, 0xFFFF}) {
    std::string h = Level2(5, {{0x01, "name"}});
    h[24] = char(size & 0xFF);
    h[25] = char(size >> 8);
    const std::vector<Listed> listed = List(h + '\0');
    ASSERT_EQ(listed.size(), 1u) << size;
    EXPECT_EQ(listed[0].entry.nameLength, size < 3 ? 0 : 4) << size;
  }
  // A name header claiming more than the block holds is cut at the block's end.
  const std::string longName = Level2(5, {{0x01, std::string(150, 'n')}});
  const std::vector<Listed> listed = List(longName + '\0');
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].entry.nameLength, kLzhBlockSize - 24 - kLzhExtData);

  // A level-0 name length beyond the block.
  std::string shortBlock = Level0("ABC", kDate, kTime);
  shortBlock[21] = char(0xF0);
  const std::vector<Listed> cut = List(shortBlock);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_LE(cut[0].entry.nameLength, int(shortBlock.size()) - kLzhName);

  // Levels other than 0, 1, 2 end the listing.
  std::string level3 = Level0("C", kDate, kTime);
  level3[kLzhLevel] = 3;
  EXPECT_EQ(List(Level0("A", kDate, kTime) + level3 + Level0("B", kDate, kTime)).size(), 1u);
}

TEST(ListingRow, NameCellsAndStamps) {
  struct Case {
    std::string name;
    const char* cells;
  } cases[] = {
      {"README.TXT", "README  .TXT"},
      {"MAKEFILE", "MAKEFILE    "},
      {"Long Filename.txt", "Long Filenam"},
      {"a.b.c", "a.b.c       "},
      {"tab\there", "tab?here    "},
      // A double-byte character across cell 12 is left out whole.
      {"12345678901\x88\xA0", "12345678901 "},
      {"", "            "},
  };
  for (const Case& c : cases) {
    char field[12];
    EntryNameField(field, c.name.data(), int(c.name.size()), false);
    EXPECT_EQ(std::string(field, 12), c.cells) << c.name;
  }

  LzhEntry dos{};
  dos.name = "A.TXT";
  dos.nameLength = 5;
  dos.date = DosDate(2009, 12, 31);
  dos.time = DosTime(23, 59, 58);
  char row[kListingRowSize];
  FormatListingRow(dos, true, row);
  EXPECT_STREQ(row, "a       .txt  09-12-31 23:59:58");

  // A damaged stamp keeps every field to two digits.
  dos.date = 0xFFFF;
  dos.time = 0xFFFF;
  FormatListingRow(dos, false, row);
  EXPECT_EQ(std::strlen(row), 31u);
}

}  // namespace
}  // namespace zol::test
