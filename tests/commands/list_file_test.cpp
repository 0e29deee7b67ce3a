// The list file of "$@" and "$w", and the size of the command list against
// the LauncherBlock: conventional memory, and four EMS pages of which the
// last is also the window of the input histories.
#include <fstream>
#include <sstream>

#include "commands_fixture.h"
#include "dialogs/history.h"
#include "ems/ems.h"
#include "platform/emm/emm.h"

namespace zol {
namespace {

using ListFile = CommandsTest;
using Lines = std::vector<std::string>;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(ListFile, HoldsTheMarkedFilesAndTheListEndsByDeletingIt) {
  fs::create_directories(HostDir('C') / "TMP");
  setenv("ZOL", (HostDir('C') / "TMP").c_str(), 1);
  Enter("A:\\P\\Q");
  ASSERT_STREQ(ListFilePath(), "C:\\TMP\\__TEMP__.ZOL");
  MarkThree();
  EXPECT_EQ(Build("lha a X.LZH @$@ $w"), kListBuilt);
  EXPECT_EQ(Joined(List()), "[lha a X.LZH @C:\\TMP\\__TEMP__.ZOL C:\\TMP][del C:\\TMP\\__TEMP__.ZOL]");
  EXPECT_EQ(Slurp(HostDir('C') / "TMP" / "__TEMP__.ZOL"), "..\\R\\R1.TXT\r\nS\\S1.TXT\r\n\\ROOT.TXT\r\n");

  // In the root of a drive "$w" keeps its backslash.
  setenv("ZOL", HostDir('C').c_str(), 1);
  Enter("A:\\P\\Q");
  MarkIn("A:\\P\\R", {"R2.DOC"});
  EXPECT_EQ(Build("x $w $@"), kListBuilt);
  EXPECT_EQ(Joined(List()), "[x C:\\ C:\\__TEMP__.ZOL][del C:\\__TEMP__.ZOL]");
  EXPECT_EQ(Slurp(HostDir('C') / "__TEMP__.ZOL"), "..\\R\\R2.DOC\r\n");
  unsetenv("ZOL");
}

TEST_F(ListFile, ThatCannotBeWrittenGivesTheCommandUp) {
  // A list file that is not this run's would hand the archiver other names.
  setenv("ZOL", (HostDir('C') / "GONE").c_str(), 1);
  fs::create_directories(HostDir('C') / "GONE");
  Enter("A:\\P\\Q");
  MarkThree();
  fs::remove_all(HostDir('C') / "GONE");
  ClearList();
  EXPECT_EQ(Build("lha a X.LZH @$@"), kListAbandoned);
  EXPECT_EQ(List(), Lines{"~~~~~~~~~~~~~~~~"});
  unsetenv("ZOL");
}

TEST_F(ListFile, TheListMayFillTheBlockToItsLastByte) {
  // With TextBackup the list starts after the saved screen: 290 bytes up
  // to the end of the 16 KB block, its final NUL included.
  Enter("A:\\P\\Q");
  ASSERT_EQ(Cfg().TextBackup, 1);
  // Lines longer than a template can be come from the environment.
  setenv("ZOLA", std::string(125, 'a').c_str(), 1);
  setenv("ZOLB", std::string(125, 'b').c_str(), 1);
  const std::string ab = "$%ZOLA%$;$%ZOLB%$;";
  EXPECT_EQ(Build(ab + std::string(36, 'c')), kListBuilt);
  EXPECT_EQ(List().size(), 3u);
  ClearList();
  platform::ConsoleTakeBells();
  EXPECT_EQ(Build(ab + std::string(37, 'c'), "RETURN"), kListTooLarge);
  EXPECT_EQ(List(), Lines{"~~~~~~~~~~~~~~~~"});
  EXPECT_EQ(platform::ConsoleTakeBells(), 1) << "the message dialog";
  // The list file of a list that does not fit is never written.
  fs::create_directories(HostDir('C') / "TMP");
  setenv("ZOL", (HostDir('C') / "TMP").c_str(), 1);
  Enter("A:\\P\\Q");
  MarkThree();
  EXPECT_EQ(Build(ab + "@$@", "RETURN"), kListTooLarge);
  EXPECT_FALSE(fs::exists(HostDir('C') / "TMP" / "__TEMP__.ZOL"));
  for (const char* v : {"ZOL", "ZOLA", "ZOLB"}) unsetenv(v);
}

// The launcher's block in four EMS pages at the page frame.
class ListInEms : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    ASSERT_EQ(platform::EmmAllocate(4, &launcher_), platform::kEmsOk);
  }
  void TearDown() override {
    platform::EmmFree(launcher_);
    uint16_t history;
    if (platform::EmmFindName(kHistoryName, &history) == platform::kEmsOk) platform::EmmFree(history);
    CommandsTest::TearDown();
  }
  void EnterEms(const char* dir) {
    std::string h = std::to_string(launcher_), b = std::to_string(platform::kEmsFrameFar);
    const char* argv[] = {"Z:\\ZOLMAIN.EXE", h.c_str(), b.c_str(), dir, nullptr};
    platform::DosResetArena();
    ASSERT_EQ(StartUp(4, argv), kStartUpReady);
    MarkTreeNotLoaded();
    ChangeToStartArgument(4, argv);
    RunScript("RIGHT", TakeLoopFromLauncher());
    QuittingTypist::Reset();
  }
  // The command list as the launcher reads it from its four pages.
  std::vector<std::string> EmsList() {
    std::vector<uint8_t> block(4 * 16384);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(platform::EmmMapPage(launcher_, uint8_t(i), uint16_t(i)), platform::kEmsOk);
      std::memcpy(block.data() + i * 16384, platform::FarPtr(platform::kEmsFrameFar) + i * 16384, 16384);
      platform::EmmMapPage(launcher_, uint8_t(i), platform::kEmsUnmap);
    }
    std::vector<std::string> lines;
    for (size_t at = LauncherCommandListOff(Cfg().TextBackup); at < block.size() && block[at];) {
      lines.emplace_back(reinterpret_cast<const char*>(block.data() + at));
      at += lines.back().size() + 1;
    }
    return lines;
  }
  uint16_t launcher_ = 0;
};

TEST_F(ListInEms, ALongListReachesTheFourthPageAfterAParameterDialog) {
  MakeNumberedFiles('A', "MANY", 400);
  EnterEms("A:\\MANY");
  ASSERT_EQ(g_Panel.ems.launcherPages, 4);
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "F%03d.TXT", i);
    names.push_back(n);
  }
  MarkIn("A:\\MANY", names);
  // 400 lines of 99 bytes: more than three pages hold after the saved screen.
  const std::string pad(80, '-');
  EXPECT_EQ(Build("echo $i\"P\" " + pad + " $*", "\"abc\" RETURN"), kListBuilt);
  std::vector<std::string> lines = EmsList();
  ASSERT_EQ(lines.size(), 400u);
  EXPECT_GT(LauncherCommandListOff(1) + 400 * 99, 3 * 16384);
  for (int i = 0; i < 400; i += 57) EXPECT_EQ(lines[size_t(i)], "echo abc " + pad + " " + names[size_t(i)]);
  EXPECT_EQ(lines.back(), "echo abc " + pad + " F399.TXT");
  // The answer went into the parameter's history on its own page.
  InputField* field = ParameterField(0);
  HistoryCount(field);
  char text[80] = {};
  EXPECT_EQ(HistoryGet(field, text, field->historyCount - 1), 0);
  EXPECT_STREQ(text, "abc");

  // Past the fourth page: refused with the message.
  setenv("ZOLPAD", std::string(110, '-').c_str(), 1);
  EXPECT_EQ(Build("echo $%ZOLPAD% $*", "RETURN"), kListTooLarge);
  unsetenv("ZOLPAD");
}

}  // namespace
}  // namespace zol
