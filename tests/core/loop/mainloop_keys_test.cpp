// The dispatch of the main loop: the bell, the focus keys while a copy waits
// for its destination, SPACE on the last row, the pattern keys.
#include "loop_fixture.h"

#include "core/banner.h"
#include "core/loop/mainloop_parts.h"
#include "core/loop/startup.h"
#include "tree/sort.h"

namespace zol {
namespace {

using MainLoopKeys = LoopTest;

TEST_F(MainLoopKeys, BellRingsForRefusedKeysOnlyWhenBeepFlgIsOn) {
  MakeFiles('A', "", {"ONE.TXT"});
  struct Case {
    const char* keys;
    int16_t beep;
    int bells;
  } cases[] = {
      {"XFER", 1, 1},            // a key without a meaning
      {"XFER", 0, 0},
      {"CTRL+C", 1, 1},          // a CTRL command that answers F0h
      {"CTRL+SPACE", 1, 1},      // a key without a CTRL meaning
      {"LEFT KP*", 1, 0},        // keys that do nothing, silently
      {"RIGHT TAB TAB", 1, 0},   // focus keys
      {"f4", 1, 1},              // a command that has not been built rings
      {"CTRL+RIGHT", 1, 1},      // the last node of an empty tree
  };
  for (const Case& c : cases) {
    Cfg() = ShippedConfig();
    Cfg().SSTime = 0;
    Cfg().BeepFlg = c.beep;
    uint8_t first = StartRun();
    platform::ConsoleTakeBells();
    // The quit dialog rings too (it is marked for the bell): the script ends
    // with the typist's ESC and Y, so one more bell with BeepFlg on.
    EXPECT_EQ(RunScript(c.keys, first), LoopEnd::Quit) << c.keys;
    EXPECT_EQ(platform::ConsoleTakeBells(), c.bells + c.beep) << c.keys;
    QuittingTypist::Reset();
  }
}

TEST_F(MainLoopKeys, TabAndRightWaitWhileADestinationIsAskedFor) {
  MakeFiles('A', "", {"ONE.TXT", "TWO.TXT"});
  uint8_t first = StartRun();
  g_Panel.PendingOp = 0x0001;  // a copy waits for its destination
  PutText(0, 0, "HEADER");
  RunScript("TAB RIGHT", first);
  EXPECT_EQ(g_Loop.activePane, kTreePane);

  // RETURN in the tree pane carries the copy out: the header gives way to the banner.
  first = StartRun();
  g_Panel.PendingOp = 0x0001;
  PutTextAttr(0, 0, "HEADER  ", 0xA7);
  RunScript("RETURN", first);
  EXPECT_EQ(Row(0).substr(0, 8), std::string(TitleBanner()).substr(0, 8));

  // Nothing pending: TAB gives the file pane the focus, TAB again takes it back.
  first = StartRun();
  RunScript("TAB", first);
  EXPECT_EQ(g_Loop.activePane, kFilePane);
  first = StartRun();
  RunScript("TAB TAB", first);
  EXPECT_EQ(g_Loop.activePane, kTreePane);
}

TEST_F(MainLoopKeys, SpaceOnTheLastRowMarksAndMovesOnAsDownDoes) {
  MakeNumberedFiles('A', "", 30);
  Cfg().SortKey[0] = kSortName;
  const int16_t last = int16_t(25 - 4 - 1);
  std::string toLastRow = "RIGHT";
  for (int i = 0; i < last; ++i) toLastRow += " DOWN";

  uint8_t first = StartRun();
  RunScript(toLastRow + " SPACE", first);
  EXPECT_EQ(g_Loop.cursorRow, last);
  EXPECT_EQ(CursorFileName(), "F021.TXT");  // one row scrolled
  EXPECT_EQ(g_Panel.markCount, 1);
  EXPECT_EQ(std::string(EntryAt(FindEntryByName("F020.TXT")).name), "F020.TXT");
  EXPECT_EQ(EntryAt(FindEntryByName("F020.TXT")).mark, 1);

  // SHIFT is still held when DOWN is dispatched: two rows.
  first = StartRun();
  RunScript(toLastRow + " SHIFT+SPACE", first);
  EXPECT_EQ(CursorFileName(), "F022.TXT");
  EXPECT_EQ(EntryAt(FindEntryByName("F020.TXT")).mark, 1);
  EXPECT_EQ(EntryAt(FindEntryByName("F021.TXT")).mark, 0);
}

TEST_F(MainLoopKeys, StarKeysSetTheWholePatternOnlyWithShift) {
  MakeFiles('A', "", {"ONE.TXT", "TWO.C", "THREE.H"});
  struct Case {
    const char* keys;
    const char* pattern;
    int16_t count;
  } cases[] = {
      {"KP*", "*.TXT", 1},
      {"SHIFT+KP*", "*.*", 3},
      {":", "*.TXT", 1},
      {"*", "*.*", 3},  // the colon key with SHIFT
  };
  for (const Case& c : cases) {
    uint8_t first = StartRun();
    std::strcpy(g_Panel.filePattern, "*.TXT");
    platform::ConsoleTakeBells();
    RunScript(c.keys, first);
    EXPECT_STREQ(g_Panel.filePattern, c.pattern) << c.keys;
    EXPECT_EQ(g_FileList.count, c.count) << c.keys;
    QuittingTypist::Reset();
  }
}

}  // namespace
}  // namespace zol

namespace zol {
namespace {

TEST_F(MainLoopKeys, ShiftEscAsksBeforeClearingEveryMark) {
  MakeFiles('A', "", {"ONE.TXT", "TWO.TXT", "SIX.TXT"});
  struct Case {
    const char* keys;
    int16_t marks;
    int bells;  // the question rings (with BeepFlg), the quit dialog too
  } cases[] = {
      {"RIGHT SPACE SPACE SHIFT+ESC y", 0, 2},
      {"RIGHT SPACE SPACE SHIFT+ESC n", 2, 2},
      {"RIGHT SPACE SPACE SHIFT+ESC ESC", 2, 2},
      {"RIGHT SHIFT+ESC", 0, 1},  // nothing marked, nothing pending: no question
  };
  for (const Case& c : cases) {
    uint8_t first = StartRun();
    platform::ConsoleTakeBells();
    RunScript(c.keys, first);
    EXPECT_EQ(g_Panel.markCount, c.marks) << c.keys;
    EXPECT_EQ(platform::ConsoleTakeBells(), c.bells) << c.keys;
    QuittingTypist::Reset();
  }
}

TEST_F(MainLoopKeys, MacroKeysMoveTheMacroCursorAndRunTheMacro) {
  MakeFiles('A', "", {"ONE.TXT"});
  struct Case {
    const char* keys;
    int16_t cursor;
    int bells;
  } cases[] = {
      {"GRPH+c", 2, 0},                    // macro C is empty: nothing to run
      {"GRPH+SHIFT+z", 25, -1},            // macro z (zolcust): handed over, the run ends
      {"GRPH+c GRPH+LEFT", 15, 0},         // +13
      {"GRPH+c GRPH+RIGHT", 15, 0},        // -13, modulo 26
      {"GRPH+a GRPH+UP GRPH+UP", 24, 0},
      {"GRPH+y GRPH+DOWN GRPH+DOWN", 0, 0},
  };
  for (const Case& c : cases) {
    Cfg().BeepFlg = 1;
    uint8_t first = StartRun();
    platform::ConsoleTakeBells();
    const LoopEnd end = RunScript(c.keys, first);
    EXPECT_EQ(g_Loop.macroCursor, c.cursor) << c.keys;
    if (c.bells < 0) {
      EXPECT_EQ(end, LoopEnd::HandedOver) << c.keys;
      EXPECT_STREQ(reinterpret_cast<const char*>(ConvBlock()) + LauncherCommandListOff(Cfg().TextBackup), "zolcust ");
      EXPECT_EQ(ConvBlock()->macroCursor, 25);
    } else {
      EXPECT_EQ(platform::ConsoleTakeBells(), c.bells + 1) << c.keys;  // + the quit dialog
    }
    QuittingTypist::Reset();
  }
}

TEST_F(MainLoopKeys, TheFocusAfterAReReadIsNotTakenForACtrlKey) {
  // S: stands for C:\WORK. CTRL+P in the file pane goes there and asks for
  // FEh; the RIGHT that follows must give the file pane the focus, not move
  // the tree cursor on to WORK\SUB as CTRL+RIGHT would.
  MakeFiles('C', "WORK", {"A.TXT", "B.TXT"});
  fs::create_directories(HostDir('C') / "WORK" / "SUB");
  platform::DriveConfig s;
  s.present = true;
  s.subst_drive = 2;
  s.subst_path = "\\WORK";
  ASSERT_EQ(platform::DosMapDrive(18, s), 0);
  uint8_t first = StartRun(32767, "S:\\");
  RunScript("RIGHT CTRL+P", first);
  EXPECT_STREQ(g_Panel.currentPath, "C:\\WORK");
  EXPECT_EQ(g_Loop.activePane, kFilePane);
  ASSERT_EQ(platform::DosUnmapDrive(18), 0);
}

}  // namespace
}  // namespace zol
