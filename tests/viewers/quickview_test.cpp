/*
 * Tests the quick view window through the screen it draws: a file is written to the fixture's
 * drive, QuickViewOpen puts the window over the tree pane, QuickViewShow fills it, and the cells
 * and attributes are read back. QuickViewLayout locates the rows, given the same tree row as
 * QuickViewOpen so that both mean one position. Size and place follow the shared Cfg() and
 * g_Panel, so a test changes these before it opens the window. QuickViewShow is expected to return
 * 0 when the file was shown and 1 when it could not be read.
 */
#include "viewers/quickview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/browse_fixture.h"
#include "lzh_builder.h"
#include "panel/filelist.h"
#include "panel/panes.h"

namespace zol::test {
namespace {

class QuickViewTest : public BrowseTest {
 protected:
  // Runs also after a test that has closed the window itself, so QuickViewClose has to accept a
  // window that is not open.
  void TearDown() override {
    QuickViewClose();
    BrowseTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next QuickViewShow reads it.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(drive_ / name, std::ios::binary) << bytes;
  }
  // Text row r of the open window (cells 2 .. 1 + width).
  static std::string TextRow(const QuickViewGeometry& g, int r) {
    return RowText(g.top + 1 + r, 2, 1 + g.width);
  }
  // Blanks up to the full width make a comparison catch cells left over from an earlier file; a
  // string longer than the width is cut.
  static std::string Padded(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
  }
};

TEST_F(QuickViewTest, WindowKeepsClearOfTheTreeCursor) {
  ASSERT_EQ(g_Panel.treeHeight, 21);
  const uint16_t frame = Cfg().Colors[Color_QVFrm];
  // The pane fills screen rows 2 to 22. For tree rows 0 and 9 the window of 8 rows lies at the
  // bottom (15 to 22), for 10 and 15 at the top (2 to 9). A split of 5 moves its right edge from
  // column 39 to 34.
  struct Case {
    int16_t treeRow;
    int16_t split;
    int firstRow, lastRow;
  } cases[] = {{0, 0, 15, 22}, {15, 0, 2, 9}, {10, 0, 2, 9}, {9, 0, 15, 22}, {0, 5, 15, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.treeRow);
    const std::vector<std::string> before = ScreenWithAttributes();
    g_Panel.split = c.split;
    QuickViewOpen(c.treeRow);
    ASSERT_TRUE(QuickViewIsOpen());
    const int right = 39 - c.split;
    for (int y = 2; y <= 22; ++y) {
      const bool inside = y >= c.firstRow && y <= c.lastRow;
      EXPECT_EQ(AttrAt(1, y) == frame, inside) << y;
      EXPECT_EQ(AttrAt(right, y) == frame, inside) << y;
    }
    EXPECT_NE(AttrAt(right + 1, c.firstRow), frame);
    // The title's 18 cells are centred in the text width: columns 11 to 28 for 37 cells, 9 to 26
    // for the 32 cells left by a split of 5.
    EXPECT_EQ(RowText(c.firstRow, 2 + (37 - c.split) / 2 - 9, 2 + (37 - c.split) / 2 + 8), "<< Quick Viewer >>");
    EXPECT_EQ(AttrAt(2, c.firstRow + 1), Cfg().Colors[Color_QVDat]);
    QuickViewClose();
    EXPECT_FALSE(QuickViewIsOpen());
    EXPECT_EQ(ScreenWithAttributes(), before);
  }
}

// The settings carry no range check: what the window cannot show is clamped.
TEST_F(QuickViewTest, QVLineAndQVTabOutOfRange) {
  // Two of the 21 pane rows go to the frame, which leaves 19 lines at most; the tab is held
  // between 1 and the 37 cells of a text row.
  struct Case {
    int16_t qvLine, qvTab;
    int16_t lines, tab;
  } cases[] = {{0, 0, 1, 1}, {-4, -1, 1, 1}, {6, 4, 6, 4}, {19, 100, 19, 37}, {20, 8, 19, 8}, {1770, 8, 19, 8}};
  for (const Case& c : cases) {
    Cfg().QVLine = c.qvLine;
    Cfg().QVTab = c.qvTab;
    for (int16_t treeRow : {0, 20}) {
      const QuickViewGeometry g = QuickViewLayout(treeRow);
      EXPECT_EQ(g.lines, c.lines) << c.qvLine;
      EXPECT_EQ(g.tab, c.tab) << c.qvTab;
      EXPECT_GE(g.top, 2);
      EXPECT_LE(g.top + g.lines + 1, 1 + g_Panel.treeHeight) << c.qvLine;
    }
  }
  // A file shown through the largest window stays inside it.
  Cfg().QVLine = 1770;
  Cfg().QVTab = 0;
  Write("BIG.TXT", std::string(4000, '\t'));
  const std::vector<std::string> before = ScreenWithAttributes();
  QuickViewOpen(0);
  EXPECT_EQ(QuickViewShow("BIG.TXT"), 0);
  const std::vector<std::string> after = ScreenWithAttributes();
  EXPECT_EQ(after[1], before[1]);    // the pane box's top edge
  EXPECT_EQ(after[23], before[23]);  // and its bottom edge
  for (int y = 2; y <= 22; ++y) EXPECT_EQ(after[y].substr(40, 40), before[y].substr(40, 40)) << y;
}

TEST_F(QuickViewTest, TextFile) {
  Write("THREE.TXT", "one\r\ntwo\r\nthree\r\n");
  QuickViewOpen(0);
  const QuickViewGeometry g = QuickViewLayout(0);
  ASSERT_EQ(QuickViewShow("THREE.TXT"), 0);
  EXPECT_EQ(TextRow(g, 0), Padded("one\x1F", 37));
  EXPECT_EQ(TextRow(g, 1), Padded("two\x1F", 37));
  EXPECT_EQ(TextRow(g, 2), Padded("three\x1F", 37));
  for (int r = 3; r < g.lines; ++r) EXPECT_EQ(TextRow(g, r), std::string(37, ' ')) << r;
  EXPECT_EQ(RowText(g.top + g.lines + 1, 11, 26), "( THREE   .TXT )");

  // The next file replaces all of it.
  Write("ONE", "x");
  ASSERT_EQ(QuickViewShow("ONE"), 0);
  EXPECT_EQ(TextRow(g, 0), Padded("x", 37));
  EXPECT_EQ(TextRow(g, 1), std::string(37, ' '));
  EXPECT_EQ(RowText(g.top + g.lines + 1, 11, 26), "( ONE          )");
}

TEST_F(QuickViewTest, ArchivesAndPrograms) {
  const uint16_t date = DosDate(2010, 1, 2), time = DosTime(3, 4, 6);
  std::string archive;
  for (int i = 0; i < 8; ++i) archive += Level0("DIR\\SUB\\F" + std::to_string(i) + ".TXT", date, time, "data");
  archive += '\0';
  Write("MANY.LZH", archive);
  std::string sfx(36, 'M');
  sfx += "LHA's SFX";
  sfx += std::string(100, 'c') + Level0("IN.C", date, time) + '\0';
  Write("SFX.EXE", sfx);
  // Offset 36 is the first byte of the mark. With it changed the program is shown as text,
  // although the archive header behind it is intact.
  std::string other = sfx;
  other[36] = 'X';
  Write("OTHER.EXE", other);
  Write("NOTARC.LZH", "no header in here");

  QuickViewOpen(0);
  const QuickViewGeometry g = QuickViewLayout(0);
  ASSERT_EQ(QuickViewShow("MANY.LZH"), 0);
  for (int r = 0; r < g.lines; ++r)
    EXPECT_EQ(TextRow(g, r), Padded("F" + std::to_string(r) + "      .TXT  10-01-02  3:04:06", 37)) << r;
  ASSERT_EQ(QuickViewShow("SFX.EXE"), 0);
  EXPECT_EQ(TextRow(g, 0), Padded("IN      .C    10-01-02  3:04:06", 37));
  EXPECT_EQ(TextRow(g, 1), std::string(37, ' '));
  ASSERT_EQ(QuickViewShow("OTHER.EXE"), 0);
  // The first 37 bytes fill the row: 36 times M, then the changed byte.
  EXPECT_EQ(TextRow(g, 0), std::string(36, 'M') + "X");
  ASSERT_EQ(QuickViewShow("NOTARC.LZH"), 0);
  EXPECT_EQ(TextRow(g, 0), Padded("no header in here", 37));
}

TEST_F(QuickViewTest, UnreadableFileLeavesTheWindowAsItWas) {
  Write("SHOWN.TXT", "shown");
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
  // viewer that just opened it would hang the test.
  ASSERT_EQ(mkfifo((drive_ / "PIPE.TXT").c_str(), 0600), 0);
  fs::create_directories(drive_ / "DIR.TXT");
  QuickViewOpen(0);
  ASSERT_EQ(QuickViewShow("SHOWN.TXT"), 0);
  const std::vector<std::string> shown = ScreenWithAttributes();
  for (const char* name : {"PIPE.TXT", "DIR.TXT", "GONE.TXT"}) {
    EXPECT_EQ(QuickViewShow(name), 1) << name;
    EXPECT_EQ(ScreenWithAttributes(), shown) << name;
  }
}

// The hook the tree and the file commands call shows entry N of the list.
TEST_F(QuickViewTest, HookShowsTheListEntry) {
  Write("FIRST.TXT", "first");
  Write("SECOND.TXT", "second");
  ASSERT_EQ(ReadFileList("*.*", 0x37), 2);
  InstallQuickViewer();
  ASSERT_NE(g_QuickViewHook, nullptr);
  g_QuickViewHook(0);  // no window yet: nothing happens
  QuickViewOpen(0);
  const QuickViewGeometry g = QuickViewLayout(0);
  for (int16_t e = 0; e < 2; ++e) {
    g_QuickViewHook(e);
    // The expected text is chosen by the entry's name, so the test does not depend on the order of
    // the list.
    const std::string name = EntryAt(e).name;
    EXPECT_EQ(TextRow(g, 0), Padded(name == "FIRST.TXT" ? "first" : "second", 37)) << name;
  }
  // The hook is a global; cleared here, it does not stay set for tests that run later in the same
  // process.
  g_QuickViewHook = nullptr;
}

}  // namespace
}  // namespace zol::test
