// The browser's steps as the main loop runs them: re-read, redraw, focus,
// and the keys that walk the tree.
#include "tree/browse.h"

#include "../support/browse_fixture.h"
#include "core/paths.h"
#include "panel/marks.h"
#include "panel/pathline_names.h"
#include "tree/listcursor.h"
#include "tree/nodepath.h"
#include "tree/treeview.h"
#include "../support/file_bytes.h"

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
  // A new run of the program: the tree comes from its file again.
  void Restart() {
    MarkTreeNotLoaded();
    ForgetTreeScan();
    pane_ = kTreePane;
    row_ = 0;
    g_FileList = FileListState{};
  }
  static fs::path TreeFile() {
    std::string host;
    EXPECT_EQ(platform::DosWorkFileHostPath(2, "\\__TREE__.ZOL", &host), 0);
    return host;
  }
  static std::string Bytes(const fs::path& p) {
    return zol::test::ReadFileBytes(p);
  }
  // Down the tree pane until the panel stands in `path`.
  void EnterByCursor(const std::string& path) {
    for (int i = 0; i < 20 && Here() != path; ++i) CursorMovementKey(pane_, &row_, kKeyDown, 0);
    ASSERT_EQ(Here(), path);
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
  // The link is in the tree as a leaf: the scan never goes through it, so
  // the directory below it cannot be in the tree.
  MakeDir("REAL/INNER");
  MakeFile("REAL/INNER/IN.TXT");
  fs::create_directory_symlink("REAL", drive_ / "LNK");
  ASSERT_EQ(platform::DosChangeDir("C:\\LNK\\INNER"), 0);
  EXPECT_EQ(ReRead(), 1) << "scanned from here: no scan again";
  EXPECT_EQ(last_, kCodeWait);
  EXPECT_EQ(Here(), "C:\\LNK\\INNER");
  EXPECT_STREQ(EntryAt(0).name, "IN.TXT");
  EXPECT_EQ(g_Panel.treeTop + row_, NodeNamed("LNK")) << "the cursor on the nearest node in the tree: the link";
  EXPECT_TRUE(NodeIsLink(NodeNamed("LNK")));
  EXPECT_FALSE(TreeCursorOnPanelDir()) << "a directory command would act on C:\\LNK instead";

  // Moving the cursor takes the panel to the node under it.
  CursorMovementKey(pane_, &row_, kKeyUp, 0);
  EXPECT_EQ(Here(), NodeNamed("LNK") == 0 ? "C:\\" : "C:\\REAL");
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

// Another program makes and removes directories between two runs: a start
// finds them in the directories of the panel's path, the others when they
// are entered, and no scan of the drive is made for it.
TEST_F(BrowseStepsTest, TheTreeFollowsDirectoriesMadeAndRemovedElsewhere) {
  for (const char* d : {"ONE/DEEP", "TWO", "KEEP"}) MakeDir(d);
  ReRead();
  ASSERT_TRUE(fs::exists(TreeFile())) << "a scan is always kept";
  ASSERT_GE(NodeNamed("DEEP"), 0);

  fs::create_directory(drive_ / "NEW");
  fs::remove_all(drive_ / "ONE");
  fs::create_directory(drive_ / "TWO" / "INSIDE");
  Restart();
  EXPECT_EQ(ReRead(), 1);
  EXPECT_GE(NodeNamed("NEW"), 0);
  EXPECT_EQ(NodeNamed("ONE"), -2);
  EXPECT_EQ(NodeNamed("DEEP"), -2) << "its subtree went with it";
  EXPECT_EQ(NodeNamed("INSIDE"), -2) << "TWO is read again when it is entered, not the drive now";
  // The file is the tree as it is now, in 16-byte nodes with the end mark.
  const std::string nodes(reinterpret_cast<const char*>(TreeNodes()), size_t(g_TreeCount) * 16);
  EXPECT_EQ(Bytes(TreeFile()), nodes + std::string(2, '\0'));

  EnterByCursor("C:\\TWO");
  ASSERT_GE(NodeNamed("INSIDE"), 0);
  EXPECT_EQ(NodeAt(NodeNamed("INSIDE")).parent, NodeNamed("TWO"));
  EXPECT_TRUE(TreeIsSound(TreeNodes(), g_TreeCount));
  EXPECT_EQ(RowText(2 + row_ + 1, 5, 14), "\x86\xB6\x86\xA2" "INSIDE") << "drawn under the cursor";
  // And kept: the next start has it without entering TWO.
  Restart();
  ReRead();
  EXPECT_GE(NodeNamed("INSIDE"), 0);
}

TEST_F(BrowseStepsTest, FilesMadeInADirectoryLeaveTheTreeFileAlone) {
  MakeDir("CACHE/A");
  MakeDir("CACHE/B");
  ReRead();
  const std::string before = Bytes(TreeFile());
  const auto written = fs::last_write_time(TreeFile());
  for (int i = 0; i < 20; ++i) MakeFile("CACHE/F" + std::to_string(i));
  MakeFile("TOP.TXT");
  Restart();
  ReRead();
  EnterByCursor("C:\\CACHE");
  EXPECT_EQ(Bytes(TreeFile()), before);
  EXPECT_EQ(fs::last_write_time(TreeFile()), written) << "nothing to save: not written again";
}

TEST_F(BrowseStepsTest, ADirectoryRemovedUnderThePanelGivesTheNoticeNotAnEmptyList) {
  MakeFile("GONE/SUB/F.TXT");
  MakeFile("TOP.TXT");
  ASSERT_EQ(platform::DosChangeDir("C:\\GONE\\SUB"), 0);
  ReRead();
  ASSERT_EQ(Here(), "C:\\GONE\\SUB");
  fs::remove_all(drive_ / "GONE");
  KeyFeed keys({kReturnKey});
  ReRead();
  EXPECT_EQ(keys.used(), 1u) << "the notice waits to be confirmed";
  EXPECT_EQ(Here(), "C:\\");
  EXPECT_EQ(NodeNamed("GONE"), -2);
  ASSERT_EQ(g_FileList.count, 1);
  EXPECT_STREQ(EntryAt(0).name, "TOP.TXT");
}

// Links of each kind inside a drive as the panes show them.
TEST_F(BrowseStepsTest, LinksShowWhatTheyLeadToAndTheBrokenOnesSaySo) {
  MakeFile("REAL/SUB/IN.TXT", 7);
  MakeFile("DATA.TXT", 1500, 2023, 4, 5, 6, 7);
  fs::create_directory_symlink("REAL", drive_ / "DLINK");
  fs::create_symlink("DATA.TXT", drive_ / "FLINK");
  fs::create_symlink("MISSING.TXT", drive_ / "DANGLE");
  fs::create_symlink("CIRCLE", drive_ / "CIRCLE");
  ReRead();
  const auto rowOf = [&](const char* name) {
    for (int r = 0; r < g_FileList.count; ++r)
      if (RowText(2 + r, 41, 52).rfind(name, 0) == 0) return RowText(2 + r, 41, 78);
    return std::string("(no row)");
  };
  EXPECT_EQ(rowOf("FLINK"), "FLINK              1500 23-04-05  6:07") << "the target's size and date";
  EXPECT_EQ(rowOf("DANGLE"), "DANGLE       " + Sj("リンク切れ") + " " + rowOf("DANGLE").substr(24));
  EXPECT_EQ(rowOf("CIRCLE").substr(12, 11), " " + Sj("リンク切れ"));
  EXPECT_EQ(rowOf("DLINK"), "(no row)") << "a directory: in the tree, not among the files";

  const int16_t link = NodeNamed("DLINK");
  ASSERT_GE(link, 0);
  EXPECT_TRUE(NodeIsLink(link));
  EXPECT_EQ(SubtreeEnd(link), link + 1) << "the scan never goes through it";
  EXPECT_GE(NodeNamed("SUB"), 0) << "REAL's own subtree is there";
  EnterByCursor("C:\\DLINK");
  ASSERT_EQ(g_FileList.count, 0);
  ASSERT_EQ(platform::DosChangeDir("C:\\DLINK\\SUB"), 0);
  ReRead();
  ASSERT_EQ(g_FileList.count, 1);
  EXPECT_STREQ(EntryAt(0).name, "IN.TXT");
}

// Names that only aliases can show: the path line shows the host's names,
// and the tree search finds them by those too.
TEST_F(BrowseStepsTest, LongHostNamesOnThePathLineAndInTheTreeSearch) {
  MakeFile("Documents/My Projects/notes for the meeting.markdown", 3);
  MakeFile("Documents/My Projects/README.TXT", 4);
  MakeDir("work/ドキュメント");
  MakeDir("DATA");
  ReRead();
  // CTRL+S "doc": DATA does not begin with it, the alias of Documents does not either.
  {
    KeyFeed keys({Key(0x1F, 'd'), Key(0x18, 'o'), Key(0x2B, 'c'), kReturnKey});
    ASSERT_EQ(TreeSearchKey(pane_, row_, 0x1E), kCodeReRead);
  }
  ReRead();
  EXPECT_EQ(RowText(1, 1, 12), "c:\\Documents") << RowText(1);
  ASSERT_EQ(platform::DosChangeDir((std::string(Here()) + "\\" + NodeAt(int16_t(g_Panel.treeTop + row_ + 1)).name).c_str()), 0);
  ReRead();
  FocusToFilePane(&pane_, &row_);
  ASSERT_EQ(pane_, kFilePane);
  // The cursor file after the directory, each under its host name.
  const std::string line = RowText(1, 1, 55);
  const bool notes = std::string(EntryAt(g_RowTable[row_]).name).find('~') != std::string::npos;
  const std::string file = notes ? "notes for the meeting.markdown" : "README.TXT";
  const std::string whole = "c:\\Documents\\My Projects\\" + file;
  EXPECT_EQ(line.substr(0, std::min(whole.size(), size_t(55))), whole.size() <= 55 ? whole : whole.substr(whole.size() - 55));
  EXPECT_EQ(RowText(1, 56, 59), "Free") << "the free space stays whole";

  ASSERT_EQ(platform::DosChangeDir("C:\\WORK"), 0);
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\WORK");
  EXPECT_EQ(PathLineNames(nullptr, false, 79), "c:\\work");
  std::string alias;
  platform::DosDta dta{};
  ASSERT_EQ(platform::DosFindFirst("C:\\WORK\\*.*", 0x10, &dta), 0);
  do alias = dta.name; while (alias[0] == '.' && platform::DosFindNext(&dta) == 0);
  ASSERT_EQ(platform::DosChangeDir(("C:\\WORK\\" + alias).c_str()), 0);
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\WORK\\%s", alias.c_str());
  EXPECT_EQ(PathLineNames(nullptr, false, 79), "c:\\work\\" + Sj("ドキュメント"));
  EXPECT_EQ(PathLineNames(nullptr, false, 13), "\\" + Sj("ドキュメント")) << "cut from the left";
  EXPECT_EQ(PathLineNames(nullptr, false, 11), Sj("キュメント")) << "never through a character";
}

// Nodes renumbered when the tree follows the disk take their marks along,
// and a start below a link, which no scan can bring into the tree, makes none.
TEST_F(BrowseStepsTest, MarksFollowRenumberedNodesAndAStartBelowALinkScansNothing) {
  for (const char* d : {"A1", "A2", "A3", "A4", "A5", "ZZZ/SUB"}) MakeDir(d);
  MakeFile("ZZZ/MARKED.TXT");
  MakeFile("ZZZ/OTHER.TXT");
  fs::create_directory_symlink("ZZZ", drive_ / "LNK");
  ASSERT_EQ(platform::DosChangeDir("C:\\ZZZ"), 0);
  ReRead();
  const auto named = [](const char* name) {
    int16_t e = 0;
    while (e < g_FileList.count && std::string(EntryAt(e).name) != name) ++e;
    return e;
  };
  g_SavedTreeRow = row_;
  ASSERT_EQ(ToggleMark(named("MARKED.TXT")), kMarkDone);

  // A directory before ZZZ in the tree gets a subdirectory from elsewhere.
  const int16_t zzz = NodeNamed("ZZZ");
  int16_t before = 0;
  while (before < zzz && (NodeIsLink(before) || NodeAt(before).parent != kRootNode)) ++before;
  if (before == zzz) GTEST_SKIP() << "the host lists ZZZ first";
  const std::string name = NodeAt(before).name;
  fs::create_directory(drive_ / name / "NEWER");
  ASSERT_EQ(platform::DosChangeDir(("C:\\" + name).c_str()), 0);
  ReRead();
  ASSERT_GE(NodeNamed("NEWER"), 0) << "read again on entering it";
  ASSERT_EQ(NodeNamed("ZZZ"), zzz + 1);
  ASSERT_EQ(platform::DosChangeDir("C:\\ZZZ"), 0);
  ReRead();
  EXPECT_EQ(EntryAt(named("MARKED.TXT")).mark, 1) << "ZZZ's node moved on by one; its mark with it";
  EXPECT_EQ(EntryAt(named("OTHER.TXT")).mark, 0);

  fs::create_directory(drive_ / name / "UNSEEN");
  Restart();
  ASSERT_EQ(platform::DosChangeDir("C:\\LNK\\SUB"), 0);
  ReRead();
  EXPECT_EQ(Here(), "C:\\LNK\\SUB");
  EXPECT_EQ(NodeNamed("UNSEEN"), -2) << "no scan of the drive for a directory below a link";
  EXPECT_FALSE(TreeCursorOnPanelDir());
}


// Each line's branches: a bar where the branch of that level goes on below,
// a tee or a corner for the node itself, over several levels and in the last
// top-level branch, where nothing goes on.
TEST_F(BrowseTest, TreeLinesShowWhichBranchesGoOn) {
  const struct {
    int16_t parent;
    const char* name;
    const char* line;
  } tree[] = {
      {kRootNode, "A", "\x86\xBE\x86\xA2" "A"},
      {0, "B", "\x86\xA4  " "\x86\xBE\x86\xA2" "B"},
      {1, "C", "\x86\xA4  " "\x86\xA4  " "\x86\xB6\x86\xA2" "C"},
      {0, "D", "\x86\xA4  " "\x86\xB6\x86\xA2" "D"},
      {kRootNode, "E", "\x86\xB6\x86\xA2" "E"},
      {4, "F", "    " "\x86\xBE\x86\xA2" "F"},
      {5, "G", "    " "\x86\xA4  " "\x86\xB6\x86\xA2" "G"},
      {4, "H", "    " "\x86\xB6\x86\xA2" "H"},
  };
  g_TreeCount = 0;
  for (const auto& n : tree) {
    DirTreeNode& node = TreeNodes()[g_TreeCount++];
    node = DirTreeNode{};
    node.parent = n.parent;
    std::snprintf(node.name, sizeof node.name, "%s", n.name);
  }
  for (int16_t i = 0; i < g_TreeCount; ++i) {
    char text[64];
    TreeLineText(i, text, 0, 0);
    EXPECT_EQ(std::string(text), tree[i].line) << tree[i].name;
  }
}

}  // namespace
}  // namespace zol::test
