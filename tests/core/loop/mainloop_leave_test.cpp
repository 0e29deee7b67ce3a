// Ending the loop: the quit dialog's Y and Q with leaving for the launcher,
// the screen saver handed over after SSTime minutes, and the restart that
// takes the panel back from the LauncherBlock.
#include "loop_fixture.h"

#include "core/loop/leave.h"
#include "tree/sort.h"

namespace zol {
namespace {

using MainLoopLeave = LoopTest;

TEST_F(MainLoopLeave, QuitWithYReturnsToTheStartDirectoryAndQStaysWhereThePanelWas) {
  fs::create_directories(HostDir('A') / "START");
  fs::create_directories(HostDir('C') / "WORK");
  struct Case {
    const char* keys;
    uint8_t choice;
    int drive;
    const char* dir;
  } cases[] = {
      {"ESC y", kQuitYes, 0, "START"},
      {"q y", kQuitYes, 0, "START"},
      {"ESC q", kQuitStay, 2, "WORK"},
      {"ESC n ESC LEFT RIGHT RETURN", kQuitYes, 0, "START"},  // N, then RETURN on Y
  };
  for (const Case& c : cases) {
    ASSERT_EQ(platform::DosSetCurrentDrive(0), 0);
    ASSERT_EQ(platform::DosChangeDir("A:\\START"), 0);
    ConvBlock()->request = 0x5555;
    uint8_t first = StartRun(32767, "C:\\WORK");  // the first start fills 1Eh with A:\START
    EXPECT_EQ(RunScript(c.keys, first), LoopEnd::Quit) << c.keys;
    EXPECT_EQ(g_Loop.quitChoice, c.choice) << c.keys;
    LeaveForLauncher(g_Loop.quitChoice == kQuitStay);
    EXPECT_EQ(ConvBlock()->request, 0) << c.keys;
    EXPECT_EQ(platform::DosGetCurrentDrive(), c.drive) << c.keys;
    char dir[64];
    ASSERT_EQ(platform::DosGetCurrentDir(0, dir), 0);
    EXPECT_STREQ(dir, c.dir) << c.keys;
    EXPECT_EQ(QuittingTypist::step, 0) << c.keys << ": the script itself quits";
    QuittingTypist::Reset();
  }
}

TEST_F(MainLoopLeave, ScreenSaverIsHandedOverAfterSSTimeMinutesAndNeverWithZero) {
  MakeFiles('A', "", {"ONE.TXT"});
  Cfg().SSTime = 2;
  QuittingTypist::notBefore = kNoon + 3600;
  uint8_t first = StartRun();
  ConvBlock()->request = 0x5555;
  EXPECT_EQ(RunScript("RIGHT", first), LoopEnd::HandedOver);
  EXPECT_GE(platform::ClockSeconds(), kNoon + 120);
  EXPECT_LT(platform::ClockSeconds(), kNoon + 121);
  EXPECT_EQ(ConvBlock()->request, kRequestRunListView);
  EXPECT_EQ(ConvBlock()->activePane, 1);
  const char* list = reinterpret_cast<const char*>(ConvBlock()) + LauncherCommandListOff(Cfg().TextBackup);
  EXPECT_STREQ(list, "Z:\\saver ");
  EXPECT_EQ(list[std::strlen(list) + 1], 0) << "an empty line ends the command list";
  EXPECT_EQ(QuittingTypist::step, 0);

  // Without SSTime the loop waits through half an hour until the user quits.
  Cfg().SSTime = 0;
  platform::ClockSetManual(kNoon);
  QuittingTypist::Reset();
  QuittingTypist::notBefore = kNoon + 30 * 60;
  first = StartRun();
  EXPECT_EQ(RunScript("", first), LoopEnd::Quit);
  EXPECT_GE(platform::ClockSeconds(), kNoon + 30 * 60);
}

TEST_F(MainLoopLeave, EveryKeyPutsTheSaverOffAgain) {
  MakeFiles('A', "", {"ONE.TXT"});
  Cfg().SSTime = 1;
  QuittingTypist::notBefore = kNoon + 3600;
  uint8_t first = StartRun();
  // A key at the very second the saver was due: its minute starts anew.
  TimedKeys typed;
  typed.keys = {{kNoon + 60, platform::KeyCodeWith(platform::kKeyLeft, 0)}};
  platform::KbdSetSource(&typed);
  EXPECT_EQ(MainLoop(first), LoopEnd::HandedOver);
  platform::KbdSetSource(nullptr);
  EXPECT_EQ(typed.next, 1u);
  EXPECT_EQ(platform::ClockSeconds(), kNoon + 120);
}

TEST_F(MainLoopLeave, TheClockShowsTheTimeOfDayAndTurnsEachMinute) {
  MakeFiles('A', "", {"ONE.TXT"});
  uint8_t first = StartRun();
  QuittingTypist::notBefore = kNoon + 3 * 60 + 30;
  struct Probe : platform::KbdSource {
    std::string seen;
    bool Poll(int) override {
      std::string clock = ScreenRow(23).substr(74, 5);
      if (seen.size() < 5 || seen.substr(seen.size() - 5) != clock) seen += clock;
      return false;
    }
  } probe;
  platform::KbdSetSource(&probe);
  EXPECT_EQ(MainLoop(first), LoopEnd::Quit);
  platform::KbdSetSource(nullptr);
  ASSERT_NE(probe.seen.find("12:00"), std::string::npos) << probe.seen;
  EXPECT_EQ(probe.seen.substr(probe.seen.find("12:00")), "12:0012:0112:0212:03");
}

TEST_F(MainLoopLeave, RestartGivesTheFilePaneTheFocusWithTheCursorWhereItWas) {
  MakeNumberedFiles('A', "", 40);
  Cfg().SortKey[0] = kSortName;
  Cfg().SSTime = 1;
  // The first run: to the file pane, down to F027 (scrolled), then the saver
  // hands the panel over.
  QuittingTypist::notBefore = kNoon + 3600;
  uint8_t first = StartRun();
  std::string keys = "RIGHT";
  for (int i = 0; i < 27; ++i) keys += " DOWN";
  ASSERT_EQ(RunScript(keys, first), LoopEnd::HandedOver);
  const int16_t row = g_Loop.cursorRow;
  EXPECT_EQ(ConvBlock()->fileCursorRow, row);
  EXPECT_EQ(std::string(EntryAt(ConvBlock()->fileCursorEntry).name), "F027.TXT");

  // The launcher starts it again with bit 15 set.
  std::memset(&g_Loop, 0, sizeof g_Loop);
  std::memset(&g_FileList, 0, sizeof g_FileList);
  Cfg().SSTime = 0;
  QuittingTypist::Reset();
  first = StartRun(32767 | 0x8000);
  EXPECT_EQ(first, kCodeReReadReturn);
  RunScript("", first);
  EXPECT_EQ(g_Loop.activePane, kFilePane);
  EXPECT_EQ(g_Loop.cursorRow, row);
  EXPECT_EQ(CursorFileName(), "F027.TXT");
  EXPECT_EQ(platform::CellAttr(41, 2 + row), Cfg().Colors[Color_Cursor]);
}

TEST_F(MainLoopLeave, RestartValuesOutsideThePaneAreBroughtBackIntoIt) {
  MakeNumberedFiles('A', "", 5);
  StartRun();
  LauncherBlock* lb = ConvBlock();
  lb->activePane = 1;
  lb->fileCursorRow = 300;
  lb->fileCursorEntry = -7;
  lb->macroCursor = -1;
  uint8_t first = StartRun(32767 | 0x8000);
  EXPECT_EQ(g_FileList.cursorRow, 20);
  EXPECT_EQ(g_FileList.cursorEntry, 0);
  EXPECT_EQ(g_Loop.macroCursor, 25);
  RunScript("", first);
  EXPECT_EQ(g_Loop.activePane, kFilePane);
  // A list shorter than the pane shows the entry on its own row.
  EXPECT_EQ(g_Loop.cursorRow, 0);
}

}  // namespace
}  // namespace zol
