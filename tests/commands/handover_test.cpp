// HandOver from the main loop's keys: the command line each action makes,
// the request and panel fields written, and the screen left for the launcher.
#include "commands_fixture.h"
#include "core/launcher_access.h"

namespace zol {
namespace {

using HandOverTest = CommandsTest;

// Screens seen while the keys are typed, for what a dialog showed.
struct ScreenProbe : platform::KbdSource {
  // Snapshots in the order they were seen. The 25 rows of each end in a newline, so a search
  // cannot match across two rows.
  std::vector<std::string> screens;
  std::unique_ptr<platform::KeyScriptSource> keys;
  explicit ScreenProbe(const std::string& script) {
    std::string error;
    keys = platform::KeyScriptSource::FromText(script, &error);
  }
  // Takes its picture before the scripted source gets to deliver a key, so it holds what the
  // program had drawn by the time it asked for input. Text drawn and erased between two polls is
  // missed.
  bool Poll(int wait) override {
    std::string screen;
    for (int y = 0; y < 25; ++y) screen += ScreenRow(y) + "\n";
    // Drops a screen equal to the newest snapshot, as when the program polls again without
    // drawing. One that comes back later is stored again.
    if (screens.empty() || screens.back() != screen) screens.push_back(screen);
    return keys->Poll(wait);
  }
  // Searches the snapshots of the whole run, because a dialog is no longer on the screen once the
  // hand-over has cleared it.
  bool Showed(const std::string& text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(HandOverTest, TheKeysHandTheirCommandLinesOver) {
  const std::string hyo = Sj("ファイル名");
  struct Case {
    const char* keys;    // after the panel is in A:\P\Q with the file cursor on its first row
    // With marks set, edit takes the three marked files on one line, while view still takes the
    // file under the cursor.
    bool marks;
    const char* list;    // the command list, lines in brackets
    int16_t request;
    // The "$" is doubled because the typed line is expanded like a template: "type A$$B.TXT" is
    // handed over as "type A$B.TXT".
    const char* shown;   // a text the screen showed on the way, or null
  } cases[] = {
      // X on A$B.TXT: the name with its "$" doubled, the cursor in front of it.
      {"x \"type \" RETURN", false, "[type A$B.TXT]", kRequestRunList, "[A$$B.TXT"},
      {"f10 \"echo \" RETURN", false, "[echo A$B.TXT]", kRequestRunList, nullptr},
      {"e", false, "[edit A:\\P\\Q\\A$B.TXT]", kRequestRunListView, nullptr},
      {"f9", true, "[edit ..\\R\\R1.TXT S\\S1.TXT \\ROOT.TXT]", kRequestRunListView, nullptr},
      {"v", false, "[type A:\\P\\Q\\A$B.TXT]", kRequestRunListView, nullptr},
      {"DOWN f8", true, "[type A:\\P\\Q\\MEMO.TXT]", kRequestRunListView, nullptr},
      {"LEFT v \"NEW.TXT\" RETURN", false, "[type NEW.TXT]", kRequestRunListView, nullptr},
      {"h", false, "[command]", kRequestShell, nullptr},
      {"SHIFT+f10", true, "[command]", kRequestShell, nullptr},
      {"DOWN RETURN", false, "[type A:\\P\\Q\\MEMO.TXT]", kRequestRunListView, nullptr},
  };
  for (const Case& c : cases) {
    Enter("A:\\P\\Q");
    if (c.marks) MarkThree();
    // A marker over the previous case's request; without it a hand-over that left the field alone
    // could pass on an old value.
    ConvBlock()->request = 0x5555;
    ScreenProbe probe(c.keys);
    platform::KbdSetSource(&probe);
    const LoopEnd end = MainLoop(kCodeReReadReturn);
    // The probe is local to this pass of the loop, so it has to be taken out as key source before
    // it is destroyed.
    platform::KbdSetSource(nullptr);
    EXPECT_EQ(end, LoopEnd::HandedOver) << c.keys;
    EXPECT_EQ(ConvBlock()->request, c.request) << c.keys;
    EXPECT_EQ(Joined(List()), c.list) << c.keys;
    if (c.shown) {
      EXPECT_TRUE(probe.Showed(c.shown)) << c.keys;
    }
    // Matches scripts that begin with "LEFT v": the tree pane has no file under the cursor, so
    // View asks for a name.
    if (std::string(c.keys).find("LEFT v") == 0) {
      EXPECT_TRUE(probe.Showed(hyo)) << "the prompt of View in the tree pane";
    }
    EXPECT_EQ(QuittingTypist::step, 0) << c.keys << ": the run ended with the hand-over";
    QuittingTypist::Reset();
  }
}

TEST_F(HandOverTest, NothingIsHandedOverWhenTheCommandLineIsLeftOrEmpty) {
  for (const char* keys : {"x ESC", "LEFT x RETURN", "x BS \"  \" HOME DEL DEL DEL DEL DEL DEL DEL DEL RETURN",
                           "LEFT v ESC"}) {
    Enter("A:\\P\\Q");
    ConvBlock()->request = 0x5555;
    // ClearList() leaves the row of tildes compared below, so a command line written into the list
    // would show.
    ClearList();
    EXPECT_EQ(RunScript(keys, kCodeReReadReturn), LoopEnd::Quit) << keys;
    EXPECT_EQ(ConvBlock()->request, 0x5555) << keys;
    EXPECT_EQ(List(), std::vector<std::string>{"~~~~~~~~~~~~~~~~"}) << keys;
    QuittingTypist::Reset();
  }
}

TEST_F(HandOverTest, ThePanelIsWrittenForTheNextRunAndTheScreenCleared) {
  // Two steps down from A$B.TXT pass MEMO.TXT and stop on NOEXT, which is row 2 counted from 0.
  Enter("A:\\P\\Q", "RIGHT DOWN DOWN");
  g_Loop.macroCursor = 7;
  // The NULs spelled out in the literal give the fixed-size copy something to read after the five
  // characters of "*.TXT".
  std::memcpy(g_Panel.filePattern, "*.TXT\0\0\0\0\0\0\0\0", kPatternSize);
  EXPECT_EQ(HandOver(kHandOverShell, kFilePane, 2, nullptr), kHandedOver);
  const LauncherBlock* lb = ConvBlock();
  EXPECT_EQ(lb->request, kRequestShell);
  EXPECT_EQ(lb->activePane, 1);
  EXPECT_EQ(lb->fileCursorRow, 2);
  EXPECT_EQ(std::string(EntryAt(lb->fileCursorEntry).name), "NOEXT");
  EXPECT_EQ(lb->macroCursor, 7);
  EXPECT_STREQ(lb->filePattern, "*.TXT");
  EXPECT_EQ(std::memcmp(lb->sortKeys, Cfg().SortKey, 4), 0);
  // The hint alone on the cleared screen, the cursor on the line after it.
  EXPECT_EQ(Row(0).substr(0, std::strlen(Sj(kShellHintUtf8).c_str())), Sj(kShellHintUtf8));
  for (int y = 1; y < 20; ++y) EXPECT_EQ(Row(y), std::string(80, ' ')) << y;
  EXPECT_EQ(platform::Console().cursor_y, 1);
  EXPECT_TRUE(platform::Console().cursor_shown);
}

TEST_F(HandOverTest, UnpackReturnsToItsStartingDirectoryWithinTheBlock) {
  Enter("A:\\P\\Q");
  MarkIn("A:\\P\\R", {"R1.TXT"});
  // The return path is split in two lines: "A:\ARC" becomes "A:" for the drive and "cd \ARC" for
  // the directory on it.
  std::snprintf(SavedDir, sizeof SavedDir, "A:\\ARC");
  EXPECT_EQ(HandOver(kHandOverUnpack, kFilePane, 0, "lha x $*"), kHandedOver);
  EXPECT_EQ(Joined(List()), "[lha x ..\\R\\R1.TXT ][A:][cd \\ARC]");
  Cfg().PathRestore = 0;
  EXPECT_EQ(HandOver(kHandOverUnpack, kFilePane, 0, "lha x $*"), kHandedOver);
  EXPECT_EQ(Joined(List()), "[lha x ..\\R\\R1.TXT ]");
  // The return lines count against the block like every other byte: two
  // lines of 124 leave 39 bytes after the saved screen.
  Cfg().PathRestore = 1;
  // "lha " and 120 letters make 124 characters, still within the 125 a single line may have, so
  // the refusal below comes from the size of the block and not from the length of a line.
  setenv("ZOLA", std::string(120, 'a').c_str(), 1);
  // The return lines need 48 bytes: "A:" takes 3 with its NUL, and "cd \" with forty letters takes
  // 45. The two commands would fit without them.
  std::snprintf(SavedDir, sizeof SavedDir, "A:\\%s", std::string(40, 'D').c_str());
  ConvBlock()->request = 0x5555;
  ScreenProbe probe("RETURN");
  platform::KbdSetSource(&probe);
  EXPECT_EQ(HandOver(kHandOverUnpack, kFilePane, 0, "lha $%ZOLA%$;lha $%ZOLA%"), kNotHandedOver);
  platform::KbdSetSource(nullptr);
  EXPECT_TRUE(probe.Showed(Sj("ＥＭＳ作業領域が足りません。"))) << "the message";
  EXPECT_EQ(ConvBlock()->request, 0x5555);
  unsetenv("ZOLA");
}

TEST_F(HandOverTest, NamesInLowerCaseWhenTheViewSaysSo) {
  Enter("A:\\P\\Q");
  {
    // The access object lives in this inner block, so it is gone before the main loop runs.
    LauncherAccess access(LauncherAccess::kFirstPage);
    Launcher()->viewOptions |= kViewLowerCase;
  }
  ScreenProbe probe("DOWN x \"type \" RETURN");
  platform::KbdSetSource(&probe);
  EXPECT_EQ(MainLoop(kCodeReReadReturn), LoopEnd::HandedOver);
  platform::KbdSetSource(nullptr);
  EXPECT_EQ(Joined(List()), "[type memo.txt]");
}

TEST_F(HandOverTest, AnAssociationHandedOverEndsTheRunBeforeTheNextOneOrTheViewer) {
  // Eleven bytes are the text without a terminator: the extension in the first three, the command
  // right behind it. Both entries claim TXT, so the second would be next in turn.
  std::memcpy(Cfg().ExtTable[0], "TXTshow1 $c", 11);
  std::memcpy(Cfg().ExtTable[1], "TXTshow2 $c", 11);
  Enter("A:\\P\\Q");
  EXPECT_EQ(RunScript("DOWN RETURN", kCodeReReadReturn), LoopEnd::HandedOver);
  // The name stands there twice, once from "$c" and once appended after the template. Neither
  // show2 nor the viewer's "type" follows.
  EXPECT_EQ(Joined(List()), "[show1 A:\\P\\Q\\MEMO.TXT A:\\P\\Q\\MEMO.TXT]");
  EXPECT_EQ(QuittingTypist::step, 0);
}

TEST_F(HandOverTest, TheScreenSaverGoesThroughTheExpansion) {
  MakeFiles('A', "", {"ONE.TXT"});
  std::memcpy(Cfg().ScrSaver, "saver $d", 9);
  Cfg().SSTime = 1;
  // The script is empty, so the typist that would quit the program is held off long enough for the
  // saver to start first.
  QuittingTypist::notBefore = kNoon + 3600;
  uint8_t first = StartRun();
  EXPECT_EQ(RunScript("", first), LoopEnd::HandedOver);
  EXPECT_EQ(ConvBlock()->request, kRequestRunListView);
  // The command is given the program's drive in front, and "$d" in a root directory keeps its
  // backslash.
  EXPECT_EQ(Joined(List()), "[Z:\\saver A:\\ ]");
}

}  // namespace
}  // namespace zol
