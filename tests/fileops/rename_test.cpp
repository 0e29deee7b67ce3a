// Rename in the file pane and in the tree pane.
#include "fileops/rename.h"

#include "command_fixture.h"

namespace zol::test {
namespace {

// Runs RenameEntry with prepared keys on a row of the file pane or a node of the tree pane, then
// compares its return code with the names in memory and on disk. A refusal returns kCodeBell and
// must leave the names as they were, while a success returns a code that asks for a re-read. For a
// directory, the panel's path, the marks and the tree file have to follow the new name too.
class RenameTest : public FileCommandTest {};

TEST_F(RenameTest, AFileTakesTheNameAsMsDosShowsIt) {
  MakeFile("memo.txt", 3);
  Open("C:\\");
  const int16_t row = RowOf("MEMO.TXT");
  ASSERT_GE(row, 0);
  WaitedKeys keys(Typing("new.txt", 8));
  EXPECT_EQ(RenameEntry(kFilePane, row), kCodeReReadReturn);
  // No re-read has run yet, so the command itself must have put the upper-case name into the
  // entry.
  EXPECT_STREQ(EntryAt(g_RowTable[row]).name, "NEW.TXT");
  EXPECT_TRUE(Exists("new.txt"));
  EXPECT_FALSE(Exists("memo.txt"));
}

TEST_F(RenameTest, ARefusedNameChangesNothing) {
  MakeFile("OLD.TXT", 1);
  MakeFile("TAKEN.TXT", 1);
  MakeFile("a long name.txt", 1);
  Open("C:\\");
  // The long name's alias, as the directory shows it.
  std::string alias;
  // The other two names fit 8.3 as they are, so the one entry with a '~' is the long name's alias.
  for (int16_t e = 0; e < g_FileList.count; ++e)
    if (std::string(EntryAt(e).name).find('~') != std::string::npos) alias = EntryAt(e).name;
  ASSERT_FALSE(alias.empty());
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"a name in use", "OLD.TXT", "taken.txt"},
      {"not an 8.3 name", "OLD.TXT", "a.b.c"},
      {"the same file under its alias", alias, ""},
  };
  for (const Case& c : cases) {
    const int16_t row = RowOf(c.from.c_str());
    ASSERT_GE(row, 0) << c.what;
    // The alias is kept as the line shows it (it has a '~', typed with SHIFT).
    WaitedKeys feed(c.from == alias ? Typing("") : Typing(c.to.c_str(), 12));
    EXPECT_EQ(RenameEntry(kFilePane, row), kCodeBell) << c.what;
    EXPECT_EQ(EntryAt(g_RowTable[row]).name, c.from) << c.what;
  }
  EXPECT_TRUE(Exists("OLD.TXT") && Exists("TAKEN.TXT") && Exists("a long name.txt"));
}

TEST_F(RenameTest, EscOrAnEmptyLineRings) {
  MakeFile("OLD.TXT", 1);
  Open("C:\\");
  for (const auto& keys : {std::vector<uint16_t>{kEscKey}, Typing("", 12)}) {
    WaitedKeys feed(keys);
    EXPECT_EQ(RenameEntry(kFilePane, RowOf("OLD.TXT")), kCodeBell);
  }
  EXPECT_TRUE(Exists("OLD.TXT"));
}

TEST_F(RenameTest, ADirectoryInTheTreeKeepsThePanelInItUnderItsNewName) {
  for (const bool treeFile : {false, true}) {  // a tree file once saved stays
    SCOPED_TRACE(treeFile ? "with a tree file" : "without a tree file");
    MakeFile("A/SUB/IN.TXT", 1);
    MakeDir("B");
    Open("C:\\");
    if (treeFile) RebuildTree(kTreePane, kRebuildForced);
    Open("C:\\A");
    const int16_t node = CursorNode();
    ASSERT_STREQ(NodeAt(node).name, "A");
    // Mark takes a bare name, so the panel has to be in SUB while the file is marked.
    Open("C:\\A\\SUB");
    Mark({"IN.TXT"});
    Open("C:\\A");
    // Every scan keeps its tree file; without one (an unusable cache) the
    // tree is read anew.
    if (!treeFile) {
      // This has to follow the last Open, as a scan would write the file again.
      ASSERT_EQ(platform::DosDelete("C:\\__TREE__.ZOL"), 0);
    }
    WaitedKeys keys(Typing("renamed", 1));
    EXPECT_EQ(RenameEntry(kTreePane, node), kCodeReRead);
    EXPECT_EQ(Here(), "C:\\RENAMED");
    EXPECT_TRUE(Exists("renamed/SUB/IN.TXT"));
    char marked[96];
    ASSERT_TRUE(MarkedFilePath(0, marked, sizeof marked));
    EXPECT_STREQ(marked, "C:\\RENAMED\\SUB\\IN.TXT") << "the mark follows its directory";
    if (treeFile) {
      EXPECT_STREQ(NodeAt(node).name, "RENAMED");
      // Dropping the tree in memory makes LoadTree go to the file, so a rename that was never
      // saved would show.
      MarkTreeNotLoaded();
      ASSERT_EQ(LoadTree(), kTreeLoaded);
      EXPECT_GE(NodeNamed("RENAMED"), 0) << "the tree file was saved";
    } else {
      EXPECT_FALSE(TreeLoaded());
    }
    // Both rounds share one drive: a mark left here could be taken for the next round's, and a
    // directory left under the new name would make the next rename a refused one.
    ClearAllMarks();
    fs::remove_all(drive_ / "renamed");
    fs::remove_all(drive_ / "B");
  }
}

TEST_F(RenameTest, ADirectoryToAnExistingNameStaysWhereItWas) {
  MakeDir("A");
  MakeDir("B");
  Open("C:\\A");
  const int16_t node = CursorNode();
  WaitedKeys keys(Typing("B", 1));
  EXPECT_EQ(RenameEntry(kTreePane, node), kCodeBell);
  EXPECT_STREQ(NodeAt(node).name, "A");
  // The panel stands in the very directory to be renamed, so a refusal must also leave it there.
  EXPECT_EQ(Here(), "C:\\A");
}

TEST_F(RenameTest, TheRootHasNoName) {
  Open("C:\\");
  WaitedKeys keys({});
  EXPECT_EQ(RenameEntry(kTreePane, kRootNode), kCodeBell);
  // The root is refused before the name is asked for, so no key is taken.
  EXPECT_EQ(keys.used(), 0u);
}

}  // namespace
}  // namespace zol::test
