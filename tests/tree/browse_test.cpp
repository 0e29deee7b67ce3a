// The browser's steps as the main loop runs them: re-read, redraw, focus,
// and the keys that walk the tree.
#include "tree/browse.h"

#include "../support/browse_fixture.h"
#include "core/paths.h"
#include "panel/marks.h"
#include "tree/listcursor.h"
#include "tree/nodepath.h"
#include "tree/treeview.h"

namespace zol::test {

using namespace platform::keys;

namespace {

class BrowseStepsTest : public BrowseTest {
 protected:
  // The main loop's FFh/FEh with its own pane and row, repeated while the
  // steps ask for another re-read; how many re-reads it took.
  int ReRead(uint8_t code = kCodeReRead) {
    int rounds = 0;
    while ((code == kCodeReRead || code == kCodeReReadReturn) && rounds < 5) {
      code = ReReadPanels(code, &pane_, &row_);
      ++rounds;
    }
    last_ = code;
    return rounds;
  }
  std::string Here() const {
    char path[kPathSize];
    ReadCurrentPath(path);
    return path;
  }
  int16_t NodeNamed(const char* name) const {
    for (int16_t i = 0; i < g_TreeCount; ++i)
      if (std::string(NodeAt(i).name) == name) return i;
    return -2;
  }
  int16_t pane_ = kTreePane, row_ = 0;
  uint8_t last_ = 0;
};

TEST_F(BrowseStepsTest, AFirstReadShowsTheTreeAndTheFiles) {
  MakeFile("README.TXT", 1500);
  MakeFile("BIN/TOOL.EXE", 3);
  EXPECT_EQ(ReRead(), 1);
  EXPECT_EQ(last_, kCodeWait);
  EXPECT_EQ(g_TreeCount, 1);
  EXPECT_EQ(RowText(2, 1, 3), "C:\\");
  EXPECT_EQ(AttrAt(1, 2), Cfg().Colors[Color_Cursor]);
  EXPECT_EQ(RowText(3, 1, 7), "\x86\xB6\x86\xA2" "BIN");
  EXPECT_EQ(RowText(2, 41, 78), "README  .TXT       1500 01-02-03  4:05");
  EXPECT_EQ(RowText(1, 1, 3), "c:\\");
  EXPECT_EQ(RowText(23, 2, 33), "Exist   1 Files      1,500 Bytes");
}

TEST_F(BrowseStepsTest, FeGivesTheFilePaneTheFocus) {
  MakeFile("A.TXT");
  MakeFile("B.TXT");
  EXPECT_EQ(ReReadPanels(kCodeReReadReturn, &pane_, &row_), kKeyRight);
  EXPECT_EQ(FocusToFilePane(&pane_, &row_), kCodeWait);
  EXPECT_EQ(pane_, kFilePane);
  EXPECT_EQ(AttrAt(10, 3), Cfg().Colors[Color_TreeRev]);
  EXPECT_EQ(AttrAt(1, 2), Cfg().Colors[Color_CsrSet]);
  EXPECT_EQ(AttrAt(41, 2), Cfg().Colors[Color_Cursor]);
  EXPECT_EQ(RowText(1, 3, 8), std::string("\\") + EntryAt(g_RowTable[0]).name);
  CursorMovementKey(pane_, &row_, kKeyDown, 0);
  EXPECT_EQ(RowText(1, 3, 8), std::string("\\") + EntryAt(g_RowTable[1]).name);
  EXPECT_EQ(FocusToTreePane(&pane_, &row_), kCodeWait);
  EXPECT_EQ(pane_, kTreePane);
  EXPECT_EQ(g_FileList.cursorRow, 1);
  EXPECT_EQ(RowText(1, 3, 8), "\\     ");
  EXPECT_EQ(AttrAt(1, 2), Cfg().Colors[Color_Cursor]);
  EXPECT_EQ(AttrAt(10, 3), Cfg().Colors[Color_Tree]);
}

TEST_F(BrowseStepsTest, MovingInTheTreeReadsTheFilePaneAndMarksStay) {
  MakeFile("ONE/A1.TXT", 1);
  MakeFile("ONE/A2.TXT", 2);
  MakeFile("TWO/B1.TXT", 3);
  ReRead();
  const int16_t one = NodeNamed("ONE"), two = NodeNamed("TWO");
  // Down the tree to ONE.
  while (g_Panel.treeTop + row_ != one) CursorMovementKey(pane_, &row_, kKeyDown, 0);
  EXPECT_EQ(Here(), "C:\\ONE");
  ASSERT_EQ(g_FileList.count, 2);
  FocusToFilePane(&pane_, &row_);
  const std::string marked = EntryAt(g_RowTable[1]).name;
  const uint32_t size = EntryAt(g_RowTable[1]).size;
  EXPECT_EQ(SpaceKey(pane_, 1), kKeyDown);
  FocusToTreePane(&pane_, &row_);
  // To TWO and back.
  const uint8_t toTwo = two > one ? kKeyDown : kKeyUp, back = two > one ? kKeyUp : kKeyDown;
  CursorMovementKey(pane_, &row_, toTwo, 0);
  EXPECT_EQ(Here(), "C:\\TWO");
  EXPECT_EQ(RowText(2, 41, 42), "B1");
  CursorMovementKey(pane_, &row_, back, 0);
  EXPECT_EQ(Here(), "C:\\ONE");
  const int16_t e = FindEntryByName(marked.c_str());
  EXPECT_EQ(EntryAt(e).mark, 1);
  const int y = 2 + (g_RowTable[0] == e ? 0 : 1);
  EXPECT_EQ(AttrAt(41, y), Cfg().Colors[Color_Mark]);
  EXPECT_EQ(RowText(23, 38, 70), "Marked   1 Files          " + std::to_string(size) + " Bytes");
}

TEST_F(BrowseStepsTest, ATreeTooSmallForTheDriveStillHoldsThePanelsDirectory) {
  for (const char* d : {"D1", "D2", "D3", "D4", "D5"}) MakeDir(std::string(d) + "/INNER");
  MakeFile("D3/INNER/HERE.TXT");
  Cfg().TreeMax = 3;
  ASSERT_EQ(platform::DosChangeDir("C:\\D3\\INNER"), 0);
  EXPECT_EQ(ReRead(), 1) << "found by the first scan";
  EXPECT_EQ(g_TreeCount, 3);
  const int16_t here = int16_t(g_Panel.treeTop + row_);
  ASSERT_GE(here, 0);
  EXPECT_STREQ(NodeAt(here).name, "INNER");
  EXPECT_STREQ(NodeAt(NodeAt(here).parent).name, "D3");
  EXPECT_TRUE(TreeCursorOnPanelDir());
  EXPECT_STREQ(EntryAt(0).name, "HERE.TXT");
}

TEST_F(BrowseStepsTest, BelowALinkTheTreeCursorIsMarkedAsNotOnThePanelsDirectory) {
  // The scan never follows a link, so the directory cannot be in the tree.
  MakeDir("REAL/INNER");
  MakeFile("REAL/INNER/IN.TXT");
  fs::create_directory_symlink("REAL", drive_ / "LNK");
  ASSERT_EQ(platform::DosChangeDir("C:\\LNK\\INNER"), 0);
  EXPECT_EQ(ReRead(), 1) << "scanned from here: no scan again";
  EXPECT_EQ(last_, kCodeWait);
  EXPECT_EQ(Here(), "C:\\LNK\\INNER");
  EXPECT_STREQ(EntryAt(0).name, "IN.TXT");
  EXPECT_EQ(g_Panel.treeTop + row_, kRootNode) << "the cursor on the nearest node in the tree: the root";
  EXPECT_FALSE(TreeCursorOnPanelDir()) << "a directory command would act on C:\\ instead";

  // Moving the cursor takes the panel to the node under it.
  CursorMovementKey(pane_, &row_, kKeyDown, 0);
  EXPECT_EQ(Here(), "C:\\REAL");
  EXPECT_TRUE(TreeCursorOnPanelDir());
  // And a directory the tree holds puts it back on.
  ASSERT_EQ(platform::DosChangeDir("C:\\LNK\\INNER"), 0);
  ReRead();
  EXPECT_FALSE(TreeCursorOnPanelDir());
  ASSERT_EQ(platform::DosChangeDir("C:\\REAL\\INNER"), 0);
  ReRead();
  EXPECT_TRUE(TreeCursorOnPanelDir());
  EXPECT_EQ(g_Panel.treeTop + row_, NodeNamed("INNER"));
}

TEST_F(BrowseStepsTest, AScanThatSendsThePanelToTheRootListsTheRoot) {
  // A tree deep enough to reach the scan's last level sends the panel to
  // the root: the file pane must list the root, not WORK, under C:\.
  std::string deep = "DEEP";
  for (int i = 1; i <= 17; ++i) deep += "/L" + std::to_string(i);
  MakeDir(deep);
  MakeFile("WORK/MINE.TXT");
  MakeFile("ROOT.TXT");
  ASSERT_EQ(platform::DosChangeDir("C:\\WORK"), 0);
  ReRead();
  EXPECT_EQ(Here(), "C:\\");
  EXPECT_EQ(RowText(1, 1, 3), "c:\\");
  ASSERT_EQ(g_FileList.count, 1);
  EXPECT_STREQ(EntryAt(0).name, "ROOT.TXT");
  EXPECT_EQ(RowText(2, 41, 48), "ROOT    ");
  // A mark names the file the pane shows.
  ASSERT_EQ(ToggleMark(0), kMarkDone);
  char marked[96];
  ASSERT_TRUE(MarkedFilePath(0, marked, sizeof marked));
  EXPECT_STREQ(marked, "C:\\ROOT.TXT");
}

TEST_F(BrowseStepsTest, AListCutAtFilesMaxSaysSoOnTheStatusLine) {
  for (const char* n : {"A", "B", "C"}) MakeFile(n, 10);
  Cfg().FilesMax = 2;
  ReRead();
  EXPECT_EQ(RowText(23, 2, 33), "Exist   2+Files         20 Bytes");
  Cfg().FilesMax = 3;
  ReRead();
  EXPECT_EQ(RowText(23, 2, 33), "Exist   3 Files         30 Bytes");
}

TEST_F(BrowseStepsTest, AStaleTreeIsRescannedWhenTheDirectoryIsMissing) {
  MakeDir("OLD");
  ReRead();
  ASSERT_EQ(g_TreeCount, 1);
  MakeDir("NEW");
  ASSERT_EQ(platform::DosChangeDir("C:\\NEW"), 0);
  EXPECT_EQ(ReRead(), 2);
  EXPECT_EQ(g_TreeCount, 2);
  EXPECT_EQ(g_Panel.treeTop + row_, NodeNamed("NEW"));
}

TEST_F(BrowseStepsTest, CtrlKeysWalkTheTree) {
  MakeDir("A/A1");
  MakeDir("A/A2");
  MakeDir("B");
  ReRead();
  const int16_t a = NodeNamed("A"), a1 = NodeNamed("A1"), a2 = NodeNamed("A2");
  auto at = [&](int16_t node) {
    char p[kNodePathSize];
    NodePath(node, p);
    ASSERT_EQ(platform::DosChangeDir(p), 0);
    ReRead();
    ASSERT_EQ(g_Panel.treeTop + row_, node);
  };
  at(a1);
  EXPECT_EQ(TreeWalkKey(pane_, row_, kKeyLeft), kCodeReRead);
  EXPECT_EQ(Here(), "C:\\A");
  at(a);
  EXPECT_EQ(TreeWalkKey(pane_, row_, kKeyRight), kCodeReRead);
  EXPECT_EQ(Here(), std::string("C:\\A\\") + NodeAt(int16_t(a + 1)).name);
  at(a1);
  const uint8_t toSibling = a2 > a1 ? kKeyDown : kKeyUp;
  EXPECT_EQ(TreeWalkKey(pane_, row_, toSibling), kCodeReRead);
  EXPECT_EQ(Here(), "C:\\A\\A2");
  at(a2);
  EXPECT_EQ(TreeWalkKey(pane_, row_, toSibling), kCodeBell) << "no sibling further on";
  at(int16_t(g_TreeCount - 1));
  EXPECT_EQ(TreeWalkKey(pane_, row_, kKeyRight), kCodeBell) << "the last node";
  at(-1);
  EXPECT_EQ(TreeWalkKey(pane_, row_, kKeyLeft), kCodeBell);
  EXPECT_EQ(TreeWalkKey(kFilePane, row_, kKeyLeft), kCodeBell);
  EXPECT_EQ(TopBottomKey(pane_, row_, 0x2D), kCodeReRead);
  ReRead();
  EXPECT_EQ(g_Panel.treeTop + row_, g_TreeCount - 1);
  EXPECT_EQ(TopBottomKey(pane_, row_, 0x14), kCodeReRead);
  EXPECT_EQ(Here(), "C:\\");
}

TEST_F(BrowseStepsTest, TheTreeSearchAsksOnceAndSearchesAgainWithRoll) {
  MakeDir("DATA");
  MakeDir("DEV");
  MakeDir("DOCS");
  MakeDir("BIN");
  ReRead();
  // S, then "d" typed in the dialog: the next node from the cursor that begins with D.
  {
    KeyFeed keys({Key(0x1F, 'd'), kReturnKey});
    EXPECT_EQ(TreeSearchKey(pane_, row_, 0x1E), kCodeReRead);
  }
  EXPECT_STREQ(TreeSearchText(), "d");
  ReRead();
  const int16_t first = int16_t(g_Panel.treeTop + row_);
  EXPECT_EQ(NodeAt(first).name[0], 'D');
  std::vector<int16_t> visited = {first};
  while (TreeSearchKey(pane_, row_, kKeyRollUp) == kCodeReRead) {
    ReRead();
    visited.push_back(int16_t(g_Panel.treeTop + row_));
  }
  for (int16_t n : visited) EXPECT_EQ(NodeAt(n).name[0], 'D');
  for (size_t i = 1; i < visited.size(); ++i) EXPECT_GT(visited[i], visited[i - 1]);
  int expectedAfter = 0;
  for (int16_t n = first; n < g_TreeCount; ++n) expectedAfter += NodeAt(n).name[0] == 'D';
  EXPECT_EQ(int(visited.size()), expectedAfter);
  // ESC in the dialog ends the search with the bell.
  KeyFeed esc({kEscKey});
  EXPECT_EQ(TreeSearchKey(pane_, row_, 0x0C), kCodeBell);
  EXPECT_EQ(TreeSearchKey(kFilePane, row_, kKeyRollUp), kCodeBell);
}

TEST_F(BrowseStepsTest, TheYenKeyAndTheNarrowTree) {
  MakeFile("SUB/F.TXT");
  ASSERT_EQ(platform::DosChangeDir("C:\\SUB"), 0);
  ReRead();
  EXPECT_EQ(RootKey(kFilePane), kCodeReReadReturn);
  EXPECT_EQ(Here(), "C:\\");
  EXPECT_EQ(NarrowTreeKey(kTreePane), kCodeReRead);
  EXPECT_EQ(g_Panel.split, 5);
  EXPECT_EQ(reinterpret_cast<LauncherBlock*>(platform::FarPtr(kConvBlockFar))->viewOptions & kViewNarrowTree, 1);
  EXPECT_EQ(AttrAt(35, 5), Cfg().Colors[Color_Frame]) << "the boxes share column 35";
  ReRead();
  EXPECT_EQ(RowText(2, 36, 39), Sj("ファ")) << "the file pane begins five columns further left";
  NarrowTreeKey(kTreePane);
  EXPECT_EQ(g_Panel.split, 0);
}

TEST_F(BrowseStepsTest, ReverseMarksAndTheFileCursorKeys) {
  for (const char* n : {"A", "B", "C"}) MakeFile(n);
  ReRead();
  FocusToFilePane(&pane_, &row_);
  SpaceKey(pane_, 0);
  EXPECT_EQ(ReverseMarksKey(pane_, 0), kCodeRedraw);
  EXPECT_EQ(g_Panel.markCount, 2);
  EXPECT_EQ(EntryAt(g_RowTable[0]).mark, 0);
  EXPECT_EQ(TopBottomKey(pane_, 0, 0x2D), kCodeRedraw);
  RedrawPanels(kCodeRedraw, pane_, &row_);
  EXPECT_EQ(row_, 2);
  EXPECT_EQ(TopBottomKey(pane_, row_, 0x14), kCodeRedraw);
  RedrawPanels(kCodeRedraw, pane_, &row_);
  EXPECT_EQ(row_, 0);
  EXPECT_EQ(HomeClrKey(pane_, row_), kCodeRedraw);
  EXPECT_EQ(g_Panel.markCount, 0);
}

}  // namespace
}  // namespace zol::test
