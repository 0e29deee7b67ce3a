#include "panel/filelist.h"

#include <set>

#include "../support/browse_fixture.h"

namespace zol::test {
namespace {

using FileListTest = BrowseTest;

// What the directory search reports, in its order, for the file entries.
std::vector<std::string> SearchOrder(const char* pattern, uint8_t mask) {
  std::vector<std::string> names;
  platform::DosDta dta{};
  for (int r = platform::DosFindFirst(pattern, mask, &dta); r == 0; r = platform::DosFindNext(&dta))
    if (!(dta.attr & 0x10)) names.push_back(dta.name);
  return names;
}

TEST_F(FileListTest, OnlySubdirectoriesGiveAnEmptyList) {
  MakeDir("BIN");
  MakeDir("DOC");
  EXPECT_EQ(ReadFileList("*.*", 0x37), 0);
  EXPECT_EQ(g_FileList.count, 0);
}

// Only a directory removed behind the panel's back is gone: a pattern that
// can name nothing (a path, a blank, a name too long) lists nothing, else
// the re-read would leave and rescan the tree for every such pattern.
TEST_F(FileListTest, GoneOnlyWhenTheDirectoryIsNotThere) {
  MakeFile("SUB/A.TXT");
  ASSERT_EQ(platform::DosChangeDir("C:\\SUB"), 0);
  for (const char* pattern : {"NOSUCH\\*.*", "A B", "TOOLONGNAME.TXT", "*.NO"}) {
    EXPECT_EQ(ReadFileList(pattern, 0x37), 0) << pattern;
    EXPECT_FALSE(g_FileList.gone) << pattern;
  }
  fs::remove_all(drive_ / "SUB");
  EXPECT_EQ(ReadFileList("*.*", 0x37), 0);
  EXPECT_TRUE(g_FileList.gone);
}

TEST_F(FileListTest, EntriesCarryWhatTheSearchReports) {
  MakeFile("README", 1234, 1999, 12, 31, 23, 58, 30);
  ASSERT_EQ(ReadFileList("*.*", 0x37), 1);
  const FileEntry& e = EntryAt(0);
  EXPECT_STREQ(e.name, "README");
  EXPECT_EQ(e.size, 1234u);
  EXPECT_EQ(e.mark, 0);
  EXPECT_EQ(e.date, uint16_t((1999 - 1980) << 9 | 12 << 5 | 31));
  EXPECT_EQ(e.time, uint16_t(23 << 11 | 58 << 5 | 15));
  EXPECT_EQ(e.previous, -1);
  EXPECT_EQ(e.next, -1);
  EXPECT_EQ(e.sizeHigh, 0u);
}

TEST_F(FileListTest, PatternSelectsByExtension) {
  for (const char* n : {"A.TXT", "B.TXT", "C.DOC", "TXT"}) MakeFile(n);
  ReadFileList("*.TXT", 0x37);
  std::set<std::string> names;
  for (int16_t i = 0; i < g_FileList.count; ++i) names.insert(EntryAt(i).name);
  EXPECT_EQ(names, (std::set<std::string>{"A.TXT", "B.TXT"}));
}

TEST_F(FileListTest, HiddenAndSystemFilesNeedTheirBitsInTheMask) {
  MakeFile("PLAIN.TXT");
  MakeFile("SYS.BIN");
  if (platform::DosSetAttributes("SYS.BIN", 0x04) != 0) GTEST_SKIP() << "no extended attributes here";
  MakeFile(".hidden");  // a leading dot is the hidden attribute
  EXPECT_EQ(ReadFileList("*.*", 0x37), 3);
  EXPECT_EQ(ReadFileList("*.*", 0x31), 1);
  EXPECT_STREQ(EntryAt(0).name, "PLAIN.TXT");
}

TEST_F(FileListTest, FilesMaxKeepsTheFirstFound) {
  for (const char* n : {"A", "B", "C", "D", "E"}) MakeFile(n);
  const std::vector<std::string> order = SearchOrder("*.*", 0x37);
  Cfg().FilesMax = 3;
  ASSERT_EQ(ReadFileList("*.*", 0x37), 3);
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(EntryAt(i).name, order[size_t(i)]);
    EXPECT_EQ(EntryAt(i).previous, i - 1);
  }
  EXPECT_EQ(EntryAt(0).next, 1);
  EXPECT_EQ(EntryAt(2).next, -1);
  EXPECT_TRUE(g_FileList.cut);

  // Exactly as many files as there is room for, and directories after them: nothing was left out.
  Cfg().FilesMax = 5;
  for (const char* d : {"D1", "D2", "D3"}) MakeDir(d);
  ASSERT_EQ(ReadFileList("*.*", 0x37), 5);
  EXPECT_FALSE(g_FileList.cut);
}

TEST_F(FileListTest, FindEntryByNameGivesZeroForAMissingName) {
  for (const char* n : {"ONE", "TWO", "THREE"}) MakeFile(n);
  ReadFileList("*.*", 0x37);
  for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(FindEntryByName(EntryAt(i).name), i);
  EXPECT_EQ(FindEntryByName("FOUR"), 0);
  EXPECT_EQ(FindEntryByName("one"), 0);  // byte for byte, no case folding
}

}  // namespace
}  // namespace zol::test
