// The tree pane and the list cursor of the three panes.
#include <cstdio>

#include "../support/browse_fixture.h"
#include "core/paths.h"
#include "panel/filepane.h"
#include "tree/listcursor.h"
#include "tree/nodepath.h"
#include "tree/treeview.h"

namespace zol::test {

using namespace platform::keys;

namespace {

// These tests set up the global tree (g_TreeCount and the node array) and g_Panel directly, then
// read back line texts, screen cells and the window position that ShowTree leaves in
// g_Panel.treeTop.
class TreeViewTest : public BrowseTest {
 protected:
  // A tree in memory only (no directories behind it).
  static void Nodes(std::initializer_list<std::pair<int16_t, const char*>> nodes) {
    // A parent is the index of an earlier entry in the list, or -1 for the root, so the order of
    // the list matters. Clearing the node first and copying at most 12 characters keeps the name
    // terminated.
    g_TreeCount = 0;
    for (const auto& [parent, name] : nodes) {
      DirTreeNode& n = NodeAt(g_TreeCount++);
      std::memset(&n, 0, sizeof n);
      n.parent = parent;
      std::strncpy(n.name, name, 12);
    }
  }
  // Every node hangs off the root, so node i is line i + 1 below the root line and window
  // positions can be worked out by hand.
  static void FlatNodes(int count) {
    g_TreeCount = 0;
    for (int i = 0; i < count; ++i) {
      DirTreeNode& n = NodeAt(g_TreeCount++);
      std::memset(&n, 0, sizeof n);
      n.parent = -1;
      std::snprintf(n.name, sizeof n.name, "D%02d", i);
    }
  }
  static std::string Line(int16_t node, int16_t split = 0, uint16_t view = 0) {
    char text[64];
    TreeLineText(node, text, split, view);
    return text;
  }
};

// A is followed by its sibling B, so the lines of X and Y carry A's vertical on. B is the last
// child of the root, so Z has four blanks there instead.
TEST_F(TreeViewTest, ConnectorsFollowTheLinesThatGoOn) {
  Nodes({{-1, "A"}, {0, "X"}, {0, "Y"}, {-1, "B"}, {3, "Z"}});
  const std::string vertical = "\x86\xA4  ", middle = "\x86\xBE\x86\xA2", last = "\x86\xB6\x86\xA2";
  EXPECT_EQ(Line(-1), "C:\\");
  EXPECT_EQ(Line(0), middle + "A");
  EXPECT_EQ(Line(1), vertical + middle + "X");
  EXPECT_EQ(Line(2), vertical + last + "Y");
  EXPECT_EQ(Line(3), last + "B");
  EXPECT_EQ(Line(4), "    " + last + "Z");  // its ancestors are last children: blanks only
  // Pane row 2 is screen row 4, because the pane's row 0 lies on screen row 2. Two connectors of 4
  // bytes and the one letter fill columns 1 to 9.
  DrawTreeLine(2, 1);
  EXPECT_EQ(RowText(4, 1, 9), vertical + middle + "X");
  EXPECT_EQ(AttrAt(1, 4), Cfg().Colors[Color_Tree]);
  EXPECT_EQ(Line(0, 0, kViewLowerCase), middle + "a");
}

TEST_F(TreeViewTest, DeepNamesAreCutAtThePaneEdgeOnACharacterBoundary) {
  Nodes({{-1, "L1"}, {0, "L2"}, {1, "L3"}, {2, "L4"}, {3, "L5"}, {4, "L6"}, {5, "L7"}, {6, "LONGNAME.EXT"},
         {7, "L9"}, {8, "L10"}});
  // Node 7 is at depth 8: 7 ancestors give 28 blanks, the connector takes 4 bytes, and 7 letters
  // of the name fill the line to 39.
  EXPECT_EQ(Line(7), std::string(28, ' ') + "\x86\xB6\x86\xA2" + "LONGNAM");  // 39 bytes
  // A split of 5 takes 5 bytes off the limit, 39 - 5 = 34.
  EXPECT_EQ(Line(7, 5).size(), 34u);
  // At depth 10 the connector would be cut through its second character: it goes whole.
  EXPECT_EQ(Line(9), std::string(36, ' ') + "\x86\xB6");
}

// The pane has 21 rows, and a top of -1 puts the root line on row 0, so the cursor row is node -
// top. Node 19 still fits under the root line on row 20; node 20 does not and is centred on row
// 10. Near the end the window stops with the last node on the last row: for node 95 the top is 79,
// since 79 + 20 = 99.
TEST_F(TreeViewTest, ShowTreePlacesTheWindowOverTheCurrentDirectory) {
  struct Case {
    int nodes;
    int node;
    int16_t top, row;
  } cases[] = {
      {5, 3, -1, 4},
      {100, 50, 40, 10},
      {100, 95, 79, 16},
      {100, 19, -1, 20},
      {100, 20, 10, 10},
  };
  for (const Case& c : cases) {
    FlatNodes(c.nodes);
    std::snprintf(g_Panel.currentPath, kPathSize, "C:\\D%02d", c.node);
    EXPECT_EQ(ShowTree(), c.row) << c.nodes << "/" << c.node;
    EXPECT_EQ(g_Panel.treeTop, c.top) << c.nodes << "/" << c.node;
  }
  // The 5 nodes: the root line and every node, nothing below.
  FlatNodes(5);
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\D03");
  ShowTree();
  EXPECT_EQ(RowText(2, 1, 3), "C:\\");
  EXPECT_EQ(RowText(7, 5, 7), "D04");
  EXPECT_EQ(RowText(8, 1, 39), std::string(39, ' '));
}

TEST_F(TreeViewTest, ASavedTopIsKeptOnceWhileTheNodeIsInItsWindow) {
  FlatNodes(100);
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\D50");
  // Node 50 under a top of 45 is on row 5, where centring would have given row 10. The saved top
  // is used up by this one call.
  g_Panel.savedTreeTop = 45;
  EXPECT_EQ(ShowTree(), 5);
  EXPECT_EQ(g_Panel.treeTop, 45);
  EXPECT_EQ(g_Panel.savedTreeTop, kNoSavedTop);
  g_Panel.savedTreeTop = 60;  // not over node 50
  EXPECT_EQ(ShowTree(), 10);
}

TEST_F(TreeViewTest, APathNotInTheTreeGivesMinusOneAndItsNearestAncestor) {
  Nodes({{-1, "BIN"}, {0, "SUB"}, {-1, "DOC"}});
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\BIN\\SUB\\DEEP\\ER");
  // ShowTree reports a missing directory with -1, while ShowTreeNearest settles on the deepest
  // ancestor in the tree: SUB is node 1, which is row 2 under a top of -1.
  EXPECT_EQ(ShowTree(), -1);
  int16_t nearest = 0;
  EXPECT_EQ(FindPathNode(g_Panel.currentPath, &nearest), kNotInTree);
  EXPECT_EQ(nearest, 1);
  EXPECT_EQ(ShowTreeNearest(), 2);
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\BINARY");  // a name that only begins like a node
  EXPECT_EQ(FindPathNode(g_Panel.currentPath), kNotInTree);
  std::snprintf(g_Panel.currentPath, kPathSize, "C:\\DOC");
  EXPECT_EQ(FindPathNode(g_Panel.currentPath), 2);
}

class ListCursorTest : public TreeViewTest {
 protected:
  // Each directory holds one file named after it, so the file pane shows which directory was read.
  // The nodes come in the order of the disk search, which is why the tests take names from NodeAt
  // instead of assuming D00 comes first.
  void Dirs(int n) {
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "D%02d", i);
      MakeDir(name);
      MakeFile(std::string(name) + "/IN" + name);
    }
    RebuildTree(kTreePane, kRebuildScanOnly);
    ASSERT_EQ(g_TreeCount, n);
  }
};

TEST_F(ListCursorTest, UpOnTheRootLineDoesNothing) {
  Dirs(3);
  ShowTree();
  for (uint8_t key : {kKeyUp, kKeyRollDown}) {
    int16_t row = 0;
    EXPECT_EQ(MoveListCursor(kTreePane, &row, key, key == kKeyUp ? 1 : 4), 0);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(g_Panel.treeTop, -1);
  }
  EXPECT_EQ(AttrAt(1, 2), Cfg().Colors[Color_Cursor]);
}

TEST_F(ListCursorTest, RollUpScrollsWhatIsLeftAndTheFilesFollowTheTreeCursor) {
  Dirs(23);
  ShowTree();
  int16_t row = 0;
  // The root line and 23 nodes make 24 lines for 21 rows, so only 3 of the 4 asked for can scroll
  // and the top goes from -1 to 2.
  EXPECT_EQ(MoveListCursor(kTreePane, &row, kKeyRollUp, 4), 3);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(g_Panel.treeTop, 2);
  EXPECT_EQ(RowText(22, 5, 7), NodeAt(22).name) << "the last node entered on the last row";
  // The cursor stands on node 2 now: its directory and its one file.
  char path[kNodePathSize];
  NodePath(2, path);
  EXPECT_EQ(std::string(g_Panel.currentPath), std::string("C:") + path);
  ASSERT_EQ(g_FileList.count, 1);
  EXPECT_EQ(RowText(2, 41, 45), std::string("IN") + NodeAt(2).name);
  // Nothing more to scroll: each press steps the cursor by one row.
  EXPECT_EQ(MoveListCursor(kTreePane, &row, kKeyRollUp, 4), 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(g_Panel.treeTop, 2);
}

TEST_F(ListCursorTest, ANodeDeletedOutsideIsRescannedAndSaved) {
  Dirs(3);
  ShowTree();
  fs::remove_all(drive_ / NodeAt(0).name);
  int16_t row = 0;
  KeyFeed keys({kReturnKey});
  // Moving down from the root line lands on node 0, whose directory has just been removed. The one
  // RETURN answers the message, and the two directories left are what the new scan finds.
  EXPECT_EQ(MoveListCursor(kTreePane, &row, kKeyDown, 1), kCursorTreeFailed);
  EXPECT_EQ(keys.used(), 1u);
  EXPECT_EQ(g_TreeCount, 2);
  char file[kTreeFilePathSize];
  EXPECT_EQ(TreeFilePath(file), 1) << "the rescan was saved";
}

TEST_F(ListCursorTest, TheFilePaneScrollsUnderTheCursor) {
  for (int i = 0; i < 30; ++i) MakeFile("F" + std::to_string(100 + i));
  ReadFileList("*.*", 0x37);
  int16_t row = 0;
  ShowFilePane(&row, 0);
  const std::vector<std::string> order = ListOrder(0);
  // 30 files in 21 rows leave 9 lines to scroll: 4, 4 and then the last 1. The cursor keeps its
  // row throughout.
  for (int16_t expect : {4, 4, 1}) {
    EXPECT_EQ(MoveListCursor(kFilePane, &row, kKeyRollUp, 4), expect);
    EXPECT_EQ(row, 0);
  }
  EXPECT_EQ(RowText(22, 41, 44), order[29]);
  EXPECT_EQ(RowText(2, 41, 44), order[9]);
  EXPECT_EQ(g_RowTable[20], FindEntryByName(order[29].c_str()));
  EXPECT_EQ(MoveListCursor(kFilePane, &row, kKeyRollUp, 4), 1);  // at the end: one row
  EXPECT_EQ(row, 1);
  row = 20;
  // Row 20 already holds the last file, so there is nowhere to go and the result is 0. Rolling
  // back 8 then takes the top from entry 9 to entry 1.
  EXPECT_EQ(MoveListCursor(kFilePane, &row, kKeyDown, 1), 0);
  EXPECT_EQ(MoveListCursor(kFilePane, &row, kKeyRollDown, 8), 8);
  EXPECT_EQ(RowText(2, 41, 44), order[1]);
  EXPECT_EQ(row, 20);
  EXPECT_EQ(AttrAt(41, 22), Cfg().Colors[Color_Cursor]);
  EXPECT_EQ(AttrAt(41, 21), Cfg().Colors[Color_Normal]);
}

}  // namespace
}  // namespace zol::test
