#include "panel/filepane.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "../support/browse_fixture.h"
#include "../support/other_user.h"
#include "panel/marks.h"
#include "panel/textformat.h"
#include "panel/view.h"

namespace zol::test {
namespace {

class FilePaneTest : public BrowseTest {
 protected:
  // n files F000 .. read into the list; their list order is the search order.
  void Files(int n) {
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d", i);
      // The size equals the number, so F007 has 7 bytes and F000 is empty.
      MakeFile(name, size_t(i));
    }
    ASSERT_EQ(ReadFileList("*.*", 0x37), n);
    // The status line prints this total, so it has to match the list just read.
    g_FileList.byteTotal = SumFileSizes();
  }
  // The entry at place k of the list order.
  static int16_t AtPlace(int k) {
    // The walk begins at entry 0 and follows next, so k must stay below the count: the last
    // entry's next is -1, which is no entry to read.
    int16_t e = 0;
    while (k-- > 0) e = EntryAt(e).next;
    return e;
  }
};

TEST_F(FilePaneTest, AShortListStartsOnRowZero) {
  Files(5);
  // The numbers in the tests below rest on this height of 21 rows.
  ASSERT_EQ(g_Panel.fileHeight, 21);
  // Row 10 cannot be kept for place 2: only two entries come before it, so the top is place 0 and
  // the row becomes 2.
  int16_t row = 10;
  EXPECT_EQ(ShowFilePane(&row, AtPlace(2)), AtPlace(0));
  EXPECT_EQ(row, 2);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g_RowTable[r], AtPlace(r));
  EXPECT_EQ(g_RowTable[5], -1);
  EXPECT_EQ(RowText(2 + 4, 41, 44), EntryAt(AtPlace(4)).name);
  EXPECT_EQ(RowText(2 + 5, 41, 78), std::string(38, ' '));
}

TEST_F(FilePaneTest, TheLastEntryNeverLeavesEmptyRowsBelow) {
  Files(100);
  int16_t row = 3;
  // With 100 entries on 21 rows the last possible top is place 100 - 21 = 79, so place 99 lands on
  // row 99 - 79 = 20 instead of row 3.
  EXPECT_EQ(ShowFilePane(&row, AtPlace(99)), AtPlace(79));
  EXPECT_EQ(row, 20);
  for (int r = 0; r < 21; ++r) EXPECT_EQ(g_RowTable[r], AtPlace(79 + r)) << r;
}

TEST_F(FilePaneTest, TheFirstEntryMovesUpToRowZero) {
  Files(100);
  int16_t row = 15;
  EXPECT_EQ(ShowFilePane(&row, AtPlace(3)), AtPlace(0));
  EXPECT_EQ(row, 3);
  int16_t keep = 7;
  EXPECT_EQ(ShowFilePane(&keep, AtPlace(50)), AtPlace(43));  // room on both sides: the row stays
  EXPECT_EQ(keep, 7);
}

TEST_F(FilePaneTest, ARowFromATallerLayoutIsHeldInsideThePane) {
  Files(100);
  // Row 40 does not exist in a pane of 21 rows; it is held at 20, which puts place 30 at the top.
  int16_t row = 40;
  ShowFilePane(&row, AtPlace(50));
  EXPECT_EQ(row, 20);
  EXPECT_EQ(g_RowTable[20], AtPlace(50));
}

TEST_F(FilePaneTest, AnEmptyListSaysSo) {
  ReadFileList("*.*", 0x37);
  int16_t row = 0;
  // There is no top entry to return, so the result is -1 although entry 0 was asked for.
  EXPECT_EQ(ShowFilePane(&row, 0), -1);
  EXPECT_EQ(RowText(2, 41, 60), Sj("ファイルがありません"));
  EXPECT_NE(RowText(23, 2, 35).find("Exist   0 Files          0 Bytes"), std::string::npos) << RowText(23);
}

TEST_F(FilePaneTest, RowsShowSizeDateTimeAndTheFileColour) {
  MakeFile("MAKEFILE", 1234567, 2024, 3, 9, 7, 5);
  MakeFile("RO.TXT", 1);
  ASSERT_EQ(platform::DosSetAttributes("RO.TXT", 0x01), 0);
  ReadFileList("*.*", 0x37);
  int16_t row = 0;
  ShowFilePane(&row, 0);
  const int16_t mk = FindEntryByName("MAKEFILE"), ro = FindEntryByName("RO.TXT");
  // The search may report the two files in either order, so the screen line of each is worked out
  // from the row table; with two files, the one not on row 0 is on row 1.
  const int ymk = 2 + (g_RowTable[0] == mk ? 0 : 1), yro = 2 + (g_RowTable[0] == ro ? 0 : 1);
  EXPECT_EQ(RowText(ymk, 41, 78), "MAKEFILE        1234567 24-03-09  7:05");
  EXPECT_EQ(AttrAt(41, ymk), Cfg().Colors[Color_Normal]);
  EXPECT_EQ(AttrAt(41, yro), Cfg().Colors[Color_ReadOnly]);
  EXPECT_EQ(AttrAt(78, yro), Cfg().Colors[Color_ReadOnly]);
}

TEST_F(FilePaneTest, NarrowTreeRowsEndWithTheAttributeLetters) {
  MakeFile("HID.TXT", 3);
  // 0x22 is hidden (0x02) plus archive (0x20). It prints as _H_A, with an underscore for read-only
  // and for system, whose bits are clear.
  if (platform::DosSetAttributes("HID.TXT", 0x22) != 0) GTEST_SKIP() << "no extended attributes here";
  ReadFileList("*.*", 0x37);
  SetView(0x0003);
  DrawFileRow(0, 0);
  const std::string text = RowText(2, 36, 78);
  EXPECT_EQ(text.substr(text.size() - 5), " _H_A") << text;
  EXPECT_EQ(AttrAt(36, 2), Cfg().Colors[Color_Hidden]);
  SetView(0x0023);  // and in lower case
  DrawFileRow(0, 0);
  EXPECT_EQ(RowText(2, 74, 78), " _h_a");
}

TEST_F(FilePaneTest, TheStarStaysUnderTheCursorBar) {
  Cfg().ViewMode |= kViewMarkStar;
  Files(3);
  int16_t row = 0;
  ShowFilePane(&row, 0);
  ASSERT_EQ(ToggleMark(g_RowTable[1]), 0);
  DrawFileRow(1, g_RowTable[1]);
  // Cell 53 is the one right after the twelve cells of the name, 41 to 52.
  EXPECT_EQ(RowText(3, 53, 53), "*");
  DrawCursorRow(kFilePane, 1, kBarActive);
  EXPECT_EQ(RowText(3, 53, 53), "*");
  // A marked row has a bar colour of its own, and goes back to the mark colour, not the normal
  // one, when the bar leaves it.
  EXPECT_EQ(AttrAt(41, 3), Cfg().Colors[Color_CsrMark]);
  DrawCursorRow(kFilePane, 1, kBarNormal);
  EXPECT_EQ(AttrAt(41, 3), Cfg().Colors[Color_Mark]);
  DrawCursorRow(kFilePane, 0, kBarActive);
  EXPECT_EQ(RowText(2, 53, 53), " ");
  EXPECT_EQ(AttrAt(60, 2), Cfg().Colors[Color_Cursor]);
}

TEST_F(FilePaneTest, ATotalThatDoesNotFitItsCellsIsNeverCutShort) {
  Files(2);
  // The byte figure has 11 cells. 1,234,567 fits with its commas, and 1234567890 fits only without
  // them. 123456789012345 is shown in units of 2^30, rounded down to 114,978G; grouped in M it
  // would be 117,737,568M, which takes 12.
  struct Case {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {1234567, "Exist   2 Files  1,234,567 Bytes"},
      {1234567890, "Exist   2 Files 1234567890 Bytes"},        // grouped it would take 13 cells
      {123456789012345ULL, "Exist   2 Files   114,978G Bytes"},  // even the digits take 15
  };
  for (const Case& c : cases) {
    // The field is set by hand: the status line prints it as it stands and does not add up the
    // files again.
    g_FileList.byteTotal = c.bytes;
    ShowStatus(kFilePane, kStatusExist);
    EXPECT_EQ(RowText(23, 2, 33), c.text) << c.bytes;
  }
}

// Files of 4 GiB and more (sparse: they cost no disk) keep their real sizes
// on their rows and in both totals.
TEST_F(FilePaneTest, FilesPastFourGigabytesShowAndSumTheirRealSizes) {
  // The temporary stream closes at the end of its statement, so the one byte is written before
  // truncate sets the length.
  const auto sparse = [&](const char* name, off_t size) {
    std::ofstream(drive_ / name).put('x');
    ASSERT_EQ(truncate((drive_ / name).c_str(), size), 0);
  };
  sparse("FIVE.BIN", off_t(5) << 30);
  // 3 GiB still fits in 32 bits; only the sum of the two, 6 GiB, goes past them.
  sparse("THREE1.BIN", off_t(3) << 30);
  sparse("THREE2.BIN", off_t(3) << 30);
  sparse("FOUR.BIN", 4);
  ASSERT_EQ(ReadFileList("*.*", 0x37), 4);
  g_FileList.byteTotal = SumFileSizes();
  // 5 + 3 + 3 = 11 GiB is 11811160064, and the 4 bytes of FOUR.BIN make it 11811160068.
  EXPECT_EQ(g_FileList.byteTotal, (uint64_t(11) << 30) + 4);
  int16_t row = 0;
  ShowFilePane(&row, 0);
  const auto rowOf = [&](const char* name) {
    for (int r = 0; r < 4; ++r)
      if (RowText(2 + r, 41, 52).rfind(name, 0) == 0) return RowText(2 + r, 41, 63);
    return std::string();
  };
  EXPECT_EQ(rowOf("FIVE"), "FIVE    .BIN 5368709120");
  EXPECT_EQ(rowOf("FOUR"), "FOUR    .BIN          4");
  EXPECT_EQ(RowText(23, 2, 33), "Exist   4 Files11811160068 Bytes");

  // A missing name gives -1, which ToggleMark does not treat as an entry but as the request to
  // take the first mark off.
  const auto named = [](const char* name) {
    for (int16_t i = 0; i < g_FileList.count; ++i)
      if (std::string(EntryAt(i).name) == name) return i;
    return int16_t(-1);
  };
  // Top -1 and row 0 put the tree cursor on the root, node -1, which is where these files are.
  g_Panel.treeTop = -1;
  g_SavedTreeRow = 0;
  ASSERT_EQ(ToggleMark(named("THREE1.BIN")), kMarkDone);
  ASSERT_EQ(ToggleMark(named("THREE2.BIN")), kMarkDone);
  EXPECT_EQ(RowText(23, 38, 70), "Marked   2 Files 6442450944 Bytes");
  ClearAllMarks();
  ASSERT_EQ(ToggleMark(named("FIVE.BIN")), kMarkDone);
  ASSERT_EQ(ToggleMark(named("FOUR.BIN")), kMarkDone);
  EXPECT_EQ(RowText(23, 38, 70), "Marked   2 Files 5368709124 Bytes");
  // The second toggle takes the mark off and its whole size out of the total: 5368709124 -
  // 5368709120 = 4.
  ASSERT_EQ(ToggleMark(named("FIVE.BIN")), kMarkDone);
  EXPECT_EQ(RowText(23, 38, 70), "Marked   1 Files          4 Bytes");
}

TEST_F(FilePaneTest, PathLineInLowerCaseWithTheFreeSpace) {
  MakeDir("WORK");
  ASSERT_EQ(platform::DosChangeDir("WORK"), 0);
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\WORK");
  SetView(0x0006);  // the pattern after the path
  ShowStatus(kFilePane, kStatusPath);
  EXPECT_EQ(RowText(1, 1, 12), "c:\\work\\*.* ");
  // The free space itself moves while other programs write; its field does not.
  const std::string free = RowText(1, 56, 78);
  EXPECT_TRUE(std::regex_match(free, std::regex("Free *[0-9][0-9,]*[KMGT]? Bytes"))) << free;
  EXPECT_EQ(free.size(), 23u);
}

// The pane tells a directory it may not list from an empty one, with the bell.
TEST_F(FilePaneTest, AnUnreadableDirectorySaysSoWithTheBell) {
  MakeDir("EMPTY");
  MakeFile("LOCKED/SECRET.TXT", 3);
  chmod((drive_ / "LOCKED").c_str(), 0111);  // it can be entered, not listed
  // Another user needs search permission on the directories above LOCKED to reach it at all.
  chmod(root_.c_str(), 0755);
  chmod(drive_.c_str(), 0755);
  ASSERT_EQ(platform::DosChangeDir("C:\\EMPTY"), 0);
  // Taking the bells also clears their count, so the check below sees only those of this pane.
  platform::ConsoleTakeBells();
  int16_t row = 0;
  EXPECT_EQ(ReadFileList("*.*", 0x37), 0);
  ShowFilePane(&row, 0);
  EXPECT_EQ(RowText(2, 41, 60), Sj("ファイルがありません"));
  EXPECT_EQ(platform::ConsoleTakeBells(), 0);

  ASSERT_EQ(platform::DosChangeDir("C:\\LOCKED"), 0);
  // Root may list a directory whatever its mode, so this part runs without root. The faults are
  // gathered as text, and an empty string means that all held.
  ZOL_EXPECT_AS_USER_WITHOUT_ROOT([] {
    std::string faults;
    platform::ConsoleTakeBells();
    int16_t r = 0;
    if (ReadFileList("*.*", 0x37) != 0) faults += "files listed; ";
    ShowFilePane(&r, 0);
    if (RowText(2, 41, 66) != Sj("ディレクトリを読めません。")) faults += "the pane shows [" + RowText(2, 41, 66) + "]; ";
    if (platform::ConsoleTakeBells() != 1) faults += "no single bell; ";
    return faults;
  });
  // A directory that cannot be listed cannot be emptied either, so the mode is put back before the
  // files are cleared away.
  chmod((drive_ / "LOCKED").c_str(), 0755);
}

}  // namespace
}  // namespace zol::test
