/*
 * Checks the marks on files, which outlast a change of directory. GoTo brings the panel into a
 * directory, ToggleMark or a key function marks entries, and the tests then look at the mark
 * records, the path slots, the totals in g_Panel and the status line. A record refers by pathSlot
 * to a path that the marks of one directory share. The mark flag of an entry belongs only to the
 * list read last, so RestoreMarks has to set it again after a new read. Where a question or notice
 * is expected, its keys are queued in a KeyFeed first.
 */
#include "panel/marks.h"

#include "../support/browse_fixture.h"
#include "core/paths.h"
#include "panel/filepane.h"
#include "panel/pattern.h"
#include "tree/browse.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"
#include "tree/treeview.h"

namespace zol::test {
namespace {

class MarksTest : public BrowseTest {
 protected:
  // The panel in a directory as the main loop leaves it: path read, files
  // read, the tree cursor on its node, its marks restored.
  void GoTo(const char* path) {
    // The directory is changed first, because the path and the file list are then read from it.
    ASSERT_EQ(platform::DosChangeDir(path), 0) << path;
    ReadCurrentPath(g_Panel.currentPath);
    ReadFileList(g_Panel.filePattern, Cfg().Attribute);
    // The tree is loaded only if there is none yet, so a directory made after the first call may
    // be missing from it and stop at the assertion below.
    if (!TreeLoaded()) LoadTree();
    const int16_t node = FindPathNode(g_Panel.currentPath);
    ASSERT_NE(node, kNotInTree) << path;
    // The node under the tree cursor is the top plus the row: -1 + (node + 1) = node. The root,
    // node -1, gets row 0.
    g_Panel.treeTop = -1;
    g_SavedTreeRow = int16_t(node + 1);
    // Comes last, since it sets flags on the entries just read and needs the node found above.
    RestoreMarks(CurrentMarkDrive(), node);
  }
  static int16_t Named(const char* name) {
    for (int16_t i = 0; i < g_FileList.count; ++i)
      if (std::string(EntryAt(i).name) == name) return i;
    return -1;
  }
  static int UsedSlots() {
    int used = 0;
    // A slot with a negative drive is free.
    for (int s = 0; s < Cfg().MarkPathMax; ++s) used += MarkPaths()[s].drive >= 0;
    return used;
  }
  static std::string SlotPath(int record) { return MarkPaths()[MarkRecords()[record].pathSlot].path; }
};

TEST_F(MarksTest, OnePathRecordPerDirectoryFreedWithItsLastMark) {
  MakeFile("DOC/A.TXT", 10);
  MakeFile("DOC/B.TXT", 20);
  MakeFile("SRC/MAIN.C", 5);
  GoTo("C:\\DOC");
  ASSERT_EQ(ToggleMark(Named("A.TXT")), kMarkDone);
  ASSERT_EQ(ToggleMark(Named("B.TXT")), kMarkDone);
  GoTo("C:\\SRC");
  ASSERT_EQ(ToggleMark(Named("MAIN.C")), kMarkDone);
  EXPECT_EQ(g_Panel.markCount, 3);
  EXPECT_EQ(g_Panel.markedBytes, 35u);
  EXPECT_EQ(UsedSlots(), 2);
  // Records 0 and 1 are the two files in DOC and share one slot; record 2 is MAIN.C. The stored
  // path ends in a backslash, so a name can follow directly.
  EXPECT_EQ(SlotPath(0), "C:\\DOC\\");
  EXPECT_EQ(SlotPath(2), "C:\\SRC\\");
  char path[96];
  ASSERT_TRUE(MarkedFilePath(2, path, sizeof path));
  EXPECT_STREQ(path, "C:\\SRC\\MAIN.C");
  // This was the only mark in SRC, so its slot goes too, and 35 - 5 = 30 bytes remain.
  ASSERT_EQ(ToggleMark(Named("MAIN.C")), kMarkDone);
  EXPECT_EQ(UsedSlots(), 1);
  EXPECT_EQ(g_Panel.markedBytes, 30u);
  EXPECT_EQ(RowText(23, 38, 70), "Marked   2 Files         30 Bytes");
}

TEST_F(MarksTest, ARootMarkHasNoSecondBackslash) {
  MakeFile("ROOT.TXT");
  GoTo("C:\\");
  ASSERT_EQ(ToggleMark(0), kMarkDone);
  EXPECT_EQ(SlotPath(0), "C:\\");
  // The root has no node of its own in the tree and is recorded as -1.
  EXPECT_EQ(MarkRecords()[0].node, -1);
}

TEST_F(MarksTest, HomeClrMarksAndUnmarksOnlyThisDirectory) {
  for (int i = 0; i < 10; ++i) MakeFile("TEN/F" + std::to_string(i), 1);
  MakeFile("OTHER/KEEP.ME", 100);
  GoTo("C:\\OTHER");
  ASSERT_EQ(ToggleMark(0), kMarkDone);
  GoTo("C:\\TEN");
  EXPECT_EQ(HomeClrKey(kFilePane, 0), 0xFD);
  // Ten marks from TEN and the one from OTHER.
  EXPECT_EQ(g_Panel.markCount, 11);
  for (int16_t i = 0; i < 10; ++i) EXPECT_EQ(EntryAt(i).mark, 1);
  // In list order, after the mark made elsewhere.
  int16_t e = FirstInListOrder();
  for (int k = 1; k <= 10; ++k, e = EntryAt(e).next) EXPECT_EQ(MarkRecords()[k].entry, e);
  EXPECT_EQ(RowText(23, 38, 70), "Marked  11 Files        110 Bytes");

  // With the whole directory marked, the same key takes its ten marks off; KEEP.ME stays with its
  // 100 bytes.
  HomeClrKey(kFilePane, 0);
  EXPECT_EQ(g_Panel.markCount, 1);
  EXPECT_STREQ(MarkRecords()[0].name, "KEEP.ME");
  for (int16_t i = 0; i < 10; ++i) EXPECT_EQ(EntryAt(i).mark, 0);
  EXPECT_EQ(g_Panel.markedBytes, 100u);
}

TEST_F(MarksTest, AFullMarkListRefusesWithTheNoticeAndTheCursorStillMovesDown) {
  for (const char* n : {"A", "B", "C"}) MakeFile(n);
  GoTo("C:\\");
  Cfg().MarkMax = 2;
  int16_t row = 0;
  ShowFilePane(&row, FirstInListOrder());
  EXPECT_EQ(SpaceKey(kFilePane, 0), 0x3D);
  EXPECT_EQ(SpaceKey(kFilePane, 1), 0x3D);
  KeyFeed keys({kReturnKey});
  // A refused mark gives the same result as a mark that was made, so a caller moves the cursor
  // down in both cases.
  EXPECT_EQ(SpaceKey(kFilePane, 2), 0x3D);
  EXPECT_EQ(keys.used(), 1u) << "the notice waited for its key";
  EXPECT_GT(platform::ConsoleTakeBells(), 0);
  EXPECT_EQ(g_Panel.markCount, 2);
  EXPECT_EQ(EntryAt(g_RowTable[2]).mark, 0);
}

TEST_F(MarksTest, AFullPathTableRefusesTheNextDirectory) {
  MakeFile("ONE/A");
  MakeFile("TWO/B");
  // The single slot goes to ONE, so the mark in TWO is refused although the mark list has room.
  Cfg().MarkPathMax = 1;
  GoTo("C:\\ONE");
  ASSERT_EQ(ToggleMark(0), kMarkDone);
  GoTo("C:\\TWO");
  KeyFeed keys({kReturnKey});
  EXPECT_EQ(ToggleMark(0), kMarkPathsFull);
  EXPECT_EQ(EntryAt(0).mark, 0);
  EXPECT_EQ(g_Panel.markCount, 1);
}

TEST_F(MarksTest, MarksComeBackWithTheirDirectory) {
  MakeFile("DOC/A.TXT");
  MakeFile("DOC/B.TXT");
  MakeFile("SRC/C.TXT");
  GoTo("C:\\DOC");
  // The index stays good after coming back, because the directory is unchanged and is searched in
  // the same order. With two entries, 1 - b is the other one.
  const int16_t b = Named("B.TXT");
  ToggleMark(b);
  GoTo("C:\\SRC");
  EXPECT_EQ(EntryAt(0).mark, 0);
  GoTo("C:\\DOC");
  EXPECT_EQ(EntryAt(b).mark, 1);
  EXPECT_EQ(EntryAt(int16_t(1 - b)).mark, 0);
}

TEST_F(MarksTest, ADirectoryOnTheSameNodeButAnotherPathKeepsItsOwnMarks) {
  // After a rescan renumbers the nodes, node 0 is another directory.
  MakeFile("AAA/X");
  GoTo("C:\\AAA");
  ToggleMark(0);
  ASSERT_EQ(MarkRecords()[0].node, 0);
  // The panel is moved by hand instead of by GoTo, so that node 0 can be kept with a different
  // path.
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\BBB");
  MakeFile("BBB/Y");
  ASSERT_EQ(platform::DosChangeDir("C:\\BBB"), 0);
  ReadFileList("*.*", Cfg().Attribute);
  // The node is the same as that of the mark in AAA, so only the path can tell the two directories
  // apart.
  RestoreMarks(2, 0);
  EXPECT_EQ(EntryAt(0).mark, 0);
}

TEST_F(MarksTest, TakingTheFirstMarkOffLeavesTheBytes) {
  MakeFile("A", 7);
  MakeFile("B", 9);
  GoTo("C:\\");
  int16_t row = 0;
  ShowFilePane(&row, FirstInListOrder());
  ToggleMark(g_RowTable[0]);
  ToggleMark(g_RowTable[1]);
  // An entry of -1 takes off the first record, here the one for row 0.
  EXPECT_EQ(ToggleMark(-1), kMarkDone);
  EXPECT_EQ(g_Panel.markCount, 1);
  EXPECT_EQ(EntryAt(g_RowTable[0]).mark, 0);
  EXPECT_EQ(AttrAt(41, 2), Cfg().Colors[Color_Normal]) << "its row redrawn";
  // The total is still 7 + 9 = 16 with one mark left; ClearAllMarks below sets it to 0.
  EXPECT_EQ(g_Panel.markedBytes, 16u);
  ClearAllMarks();
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(g_Panel.markedBytes, 0u);
  EXPECT_EQ(UsedSlots(), 0);
  EXPECT_EQ(ToggleMark(-1), kMarkNoRecord);
}

TEST_F(MarksTest, WildAsksBeforeItClearsTheMarks) {
  MakeFile("A.TXT");
  GoTo("C:\\");
  ToggleMark(0);
  {
    KeyFeed keys({kNKey});
    EXPECT_EQ(SetPattern(kFilePane, "*.TXT"), 0);
  }
  EXPECT_STREQ(g_Panel.filePattern, "*.*");
  EXPECT_EQ(g_Panel.markCount, 1);
  {
    // Saying yes does not clear the marks yet: they go only once a new pattern has been accepted,
    // so ESC in the field leaves both as they were.
    KeyFeed keys({kYKey, kEscKey});  // yes, then ESC in the wildcard field
    EXPECT_EQ(SetPattern(kFilePane, nullptr), 0);
  }
  EXPECT_STREQ(g_Panel.filePattern, "*.*");
  EXPECT_EQ(g_Panel.markCount, 1);
  {
    KeyFeed keys({kYKey});
    // The pattern is given, so no field is opened and the one key answers the question about the
    // marks.
    EXPECT_EQ(SetPattern(kTreePane, "*.TXT"), 0xFF);
  }
  EXPECT_STREQ(g_Panel.filePattern, "*.TXT");
  EXPECT_EQ(g_Panel.markCount, 0);
}

TEST_F(MarksTest, WildTakesATypedPatternAndRefusesAnEmptyOne) {
  const uint16_t del = Key(0x39, 0x7F);
  // The field starts with the current pattern *.*, and three deletes empty it.
  std::vector<uint16_t> keys = {del, del, del, kReturnKey};  // an empty field is asked again
  for (char c : std::string("*.C")) keys.push_back(Key(c == '*' ? 0x45 : c == '.' ? 0x31 : 0x2B, uint8_t(c)));
  keys.push_back(kReturnKey);
  KeyFeed feed(keys);
  EXPECT_EQ(SetPattern(kFilePane, nullptr), 0xFE);
  EXPECT_STREQ(g_Panel.filePattern, "*.C");
}

}  // namespace
}  // namespace zol::test
