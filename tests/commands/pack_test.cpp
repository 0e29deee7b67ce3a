// Pack and Unpack from the loop's keys: the name offered, the command lines
// handed over with the list file, the temporary mark, and the unpack's
// return to where it started.
#include <fstream>
#include <sstream>

#include "commands_fixture.h"
#include "commands/pack.h"

namespace zol {
namespace {

class PackTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    fs::create_directories(HostDir('C') / "TMP");
    setenv("ZOL", (HostDir('C') / "TMP").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZOL");
    CommandsTest::TearDown();
  }
  static std::string ListFileText() {
    std::ifstream in(HostDir('C') / "TMP" / "__TEMP__.ZOL", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static bool Marked(const char* name) { return EntryAt(FindEntryByName(name)).mark != 0; }
};

TEST_F(PackTest, PackOffersTheBaseNameAndHandsTheListFileOver) {
  struct Case {
    const char* keys;    // from A:\P\Q, cursor on A$B.TXT
    const char* pack;    // the Pack setting
    const char* list;
  } cases[] = {
      {"DOWN p RETURN", "ZOLLZH u", "[ZOLLZH u MEMO @C:\\TMP\\__TEMP__.ZOL ][del C:\\TMP\\__TEMP__.ZOL]"},
      // SHIFT+f8 is P; a longer setting gives its first 16 characters.
      {"DOWN SHIFT+f8 DEL DEL DEL DEL \"BOX\" RETURN", "ABCDEFGHIJKLMNOPQRSTU",
       "[ABCDEFGHIJKLMNOP BOX @C:\\TMP\\__TEMP__.ZOL ][del C:\\TMP\\__TEMP__.ZOL]"},
  };
  for (const Case& c : cases) {
    std::memset(Cfg().Pack, 0, kCommandLen);
    std::memcpy(Cfg().Pack, c.pack, std::strlen(c.pack));
    Enter("A:\\P\\Q");
    EXPECT_EQ(RunScript(c.keys, kCodeReReadReturn), LoopEnd::HandedOver) << c.keys;
    EXPECT_EQ(Joined(List()), c.list) << c.keys;
    EXPECT_EQ(ListFileText(), "MEMO.TXT\r\n") << c.keys;
    QuittingTypist::Reset();
  }
}

TEST_F(PackTest, NothingHandedOverTakesTheTemporaryMarkOffAndTheTreeRings) {
  Cfg().BeepFlg = 1;
  for (const char* keys : {"DOWN p ESC", "DOWN p DEL DEL DEL DEL RETURN"}) {
    Enter("A:\\P\\Q");
    ClearList();
    EXPECT_EQ(RunScript(keys, kCodeReReadReturn), LoopEnd::Quit) << keys;
    EXPECT_EQ(List(), std::vector<std::string>{"~~~~~~~~~~~~~~~~"}) << keys;
    EXPECT_FALSE(Marked("MEMO.TXT")) << keys;
    EXPECT_EQ(g_Panel.markCount, 0) << keys;
    EXPECT_EQ(g_Panel.PendingOp & kPendingTempMark, 0) << keys;
    QuittingTypist::Reset();
  }
  // Marks made by the user stay after ESC.
  Enter("A:\\P\\Q");
  MarkThree();
  RunScript("p ESC", kCodeWait);
  EXPECT_EQ(g_Panel.markCount, 3);
  QuittingTypist::Reset();

  Enter("A:\\P\\Q");
  platform::ConsoleTakeBells();
  bool handed = true;
  EXPECT_EQ(Pack(kTreePane, 0, &handed), kCodeBell);
  EXPECT_FALSE(handed);
  EXPECT_EQ(Unpack(kTreePane, 0), kCodeBell);
  EXPECT_EQ(g_Panel.PendingOp, 0);
}

TEST_F(PackTest, UnpackMakesALinePerArchiveInTheChosenDirectoryAndReturns) {
  MakeFiles('A', "P/Q", {"ONE.LZH", "TWO.LZH", "THREE.LZH"});
  MakeFiles('A', "OUT", {});
  for (int restore : {1, 0}) {
    Cfg().PathRestore = uint16_t(restore);
    Enter("A:\\P\\Q");
    MarkIn("A:\\P\\Q", {"ONE.LZH", "THREE.LZH", "TWO.LZH"});
    // U, the destination drive A, the tree to \OUT, RETURN: each archive by
    // its path from there.
    EXPECT_EQ(RunScript("u a CTRL+T DOWN RETURN", kCodeReReadReturn), LoopEnd::HandedOver) << restore;
    std::string expected = "[ZOLLZH x \\P\\Q\\ONE.LZH ][ZOLLZH x \\P\\Q\\THREE.LZH ][ZOLLZH x \\P\\Q\\TWO.LZH ]";
    if (restore) expected += "[A:][cd \\P\\Q]";
    EXPECT_EQ(Joined(List()), expected) << restore;
    EXPECT_STREQ(SavedDir, "A:\\P\\Q");
    QuittingTypist::Reset();
  }
}

TEST_F(PackTest, UnpackCancelledInTheDriveSelectionTakesTheTemporaryMarkOff) {
  Enter("A:\\P\\Q");
  EXPECT_EQ(RunScript("DOWN u ESC", kCodeReReadReturn), LoopEnd::Quit);
  EXPECT_FALSE(Marked("MEMO.TXT"));
  EXPECT_EQ(g_Panel.PendingOp, 0);
}

}  // namespace
}  // namespace zol
