/*
 * Runs start-up with the launcher block in conventional memory, which handle 32767 (7FFFh)
 * selects, and checks what it leaves in g_Panel, the LauncherBlock, the configuration and on the
 * screen. On a first start the block is output, filled from defaults and the current directory.
 * With bit 15 set it is input, so the restart tests write its fields before they call Start. Loops
 * over cases call SetUp again for each one, because a start changes this shared state.
 */
#include "core/startstate.h"
#include "core/loop/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/banner.h"
#include "core_fixture.h"
#include "ems/ems.h"
#include "screen/keyboard.h"

namespace zol {
namespace {

using StartUpTest = CoreTest;

TEST_F(StartUpTest, FirstStartFillsTheLauncherBlockWithoutAnyEmsCall) {
  fs::create_directories(root_ / "a" / "SUB");
  ASSERT_EQ(platform::DosChangeDir("A:\\SUB"), 0);
  // Taken before Start, which draws the panel over it.
  const auto userScreen = ScreenBytes(25);
  LauncherBlock* lb = ConvBlock();
  lb->request = 0x7777;
  // The counter is compared as a difference, so calls made earlier do not matter.
  const uint32_t calls = EmsCallCount();

  ASSERT_EQ(Start(32767), kStartUpReady);
  EXPECT_EQ(EmsCallCount(), calls);
  EXPECT_EQ(g_Panel.ems.inUse, 0);
  EXPECT_EQ(g_Panel.ems.historyHandle, -1);
  EXPECT_EQ(g_Panel.restart, 0);
  EXPECT_EQ(lb->request, 0x7777);  // only the leaving writes it
  EXPECT_EQ(lb->activePane, 0);
  EXPECT_EQ(lb->fileCursorRow, 0);
  EXPECT_EQ(lb->fileCursorEntry, 0);
  EXPECT_EQ(lb->macroCursor, 0);
  EXPECT_EQ(lb->viewOptions, 0x000F);
  EXPECT_STREQ(lb->filePattern, "*.*");
  EXPECT_EQ(std::memcmp(lb->sortKeys, "\0\0\0\0", 4), 0);
  EXPECT_STREQ(lb->startDir, "A:\\SUB");
  EXPECT_STREQ(g_Panel.currentPath, "A:\\SUB");
  EXPECT_STREQ(g_Panel.filePattern, "*.*");
  // The screen before the start, in the SaveRect layout at 5Eh.
  const uint8_t* saved = reinterpret_cast<const uint8_t*>(lb) + kLbSavedScreenOff;
  EXPECT_EQ(std::memcmp(saved, userScreen.data(), userScreen.size()), 0);
  // The byte behind the image still holds the CCh fill, so the save did not run past 25 rows.
  EXPECT_EQ(saved[userScreen.size()], 0xCC);
}

TEST_F(StartUpTest, WithoutTextBackupNoScreenIsSaved) {
  Cfg().TextBackup = 0;
  ASSERT_EQ(Start(32767), kStartUpReady);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(ConvBlock())[kLbSavedScreenOff], 0xCC);
}

TEST_F(StartUpTest, RestartTakesThePanelBackAndLeavesTheRestAlone) {
  LauncherBlock* lb = ConvBlock();
  lb->request = 1;
  lb->activePane = 1;
  lb->fileCursorRow = 3;
  lb->fileCursorEntry = 7;
  lb->macroCursor = 4;
  // Bit 0 is clear and bit 1 is set, which gives the split of 0 and the 25 rows expected below.
  lb->viewOptions = 0x0022;
  std::memset(lb->filePattern, 0, kPatternSize);
  std::strcpy(lb->filePattern, "*.C");
  std::memcpy(lb->sortKeys, "\x01\x02\x83\x04", 4);
  std::memset(lb->startDir, 0, kStartDirSize);
  std::strcpy(lb->startDir, "C:\\WORK");
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(lb), reinterpret_cast<uint8_t*>(lb) + kLbMinSize);

  ASSERT_EQ(Start(32767 | 0x8000), kStartUpReady);
  EXPECT_EQ(g_Panel.restart, 1);
  // The handle is kept without the restart bit: FFFFh goes in, 7FFFh is stored.
  EXPECT_EQ(g_Panel.ems.launcherHandle, 32767);
  const std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(lb), reinterpret_cast<uint8_t*>(lb) + kLbMinSize);
  EXPECT_EQ(after, before);
  EXPECT_STREQ(g_Panel.filePattern, "*.C");
  EXPECT_EQ(std::memcmp(Cfg().SortKey, "\x01\x02\x83\x04", 4), 0);
  EXPECT_EQ(g_Panel.split, 0);
  EXPECT_EQ(g_Panel.screenRows, 25);
}

TEST_F(StartUpTest, PatternWithoutTerminatorIsCutInside) {
  LauncherBlock* lb = ConvBlock();
  lb->viewOptions = 0x0002;
  // Every byte is filled, so the block holds no terminator and the copy has to supply one in its
  // last byte.
  std::memset(lb->filePattern, 'X', kPatternSize);
  ASSERT_EQ(Start(32767 | 0x8000), kStartUpReady);
  EXPECT_EQ(std::strlen(g_Panel.filePattern), size_t(kPatternSize - 1));
}

TEST_F(StartUpTest, PaneGeometryFollowsViewBitsZeroAndOne) {
  // Bit 0 moves the border 5 columns to the left, and a clear bit 1 adds a row. The rest follows
  // from the rows: heights are rows - 4 and the bottom line is rows - 2, so 25 gives 21 and 23,
  // and 26 gives 22 and 24.
  struct Case { uint16_t view; int16_t split, rows, heights, bottom; } cases[] = {
      {0x0003, 5, 25, 21, 23},
      {0x0002, 0, 25, 21, 23},
      {0x0001, 5, 26, 22, 24},  // one row more: the bottom line lies outside the screen
      {0x0000, 0, 26, 22, 24},
  };
  for (auto c : cases) {
    SetUp();
    ConvBlock()->viewOptions = c.view;
    ASSERT_EQ(Start(32767 | 0x8000), kStartUpReady);
    EXPECT_EQ(g_Panel.split, c.split) << c.view;
    EXPECT_EQ(g_Panel.screenRows, c.rows) << c.view;
    EXPECT_EQ(g_Panel.treeHeight, c.heights) << c.view;
    EXPECT_EQ(g_Panel.fileHeight, c.heights) << c.view;
    EXPECT_EQ(g_Panel.macroOriginX, 5);
    EXPECT_EQ(g_Panel.macroOriginY, 3);
    const uint16_t frame = Cfg().Colors[Color_Frame];
    const int mid = 40 - c.split;
    // Tree box 0..mid, file box mid..79: one shared column, rows 1..bottom.
    for (int y = 1; y <= c.bottom; ++y)
      for (int x : {0, mid, 79}) ASSERT_EQ(platform::CellAttr(x, y), frame) << c.view << " " << x << "," << y;
    for (int x = 0; x < 80; ++x) {
      ASSERT_EQ(platform::CellAttr(x, 1), frame) << x;
      ASSERT_EQ(platform::CellAttr(x, c.bottom), frame) << x;
    }
    for (int x : {1, mid - 1, mid + 1, 78}) ASSERT_EQ(platform::CellAttr(x, 2), kAttrNormal) << c.view << " " << x;
    // With the bottom line on row 24 that row is frame, so it can be checked for the normal
    // attribute only when the box ends at row 23.
    if (c.bottom < 24) {
      EXPECT_EQ(platform::CellAttr(5, 24), kAttrNormal);
    }
    // The frame is made of attributes alone, so the codes are still spaces even on the border. Row
    // 0 is left out because it holds the banner.
    for (int y = 1; y <= 24; ++y)
      for (int x = 0; x < 80; ++x) ASSERT_EQ(platform::CellCode(x, y), kCellSpace) << x << "," << y;
  }
}

TEST_F(StartUpTest, TitleBannerOnRowZeroInTheTitleColour) {
  ASSERT_EQ(Start(32767), kStartUpReady);
  const char* banner = TitleBanner();
  // A Shift-JIS double-byte character takes two bytes and two cells, so the byte length is also
  // the width in columns.
  const int cells = int(std::strlen(banner));
  ASSERT_LT(cells, 80);
  // "《" is 8173h in Shift-JIS, JIS 2154h.
  EXPECT_EQ(platform::CellCode(0, 0), KanjiLeftCell(0x2154));
  EXPECT_EQ(platform::CellCode(1, 0), KanjiRightCell(0x2154));
  for (int x = 0; x < cells; ++x) EXPECT_EQ(platform::CellAttr(x, 0), 0x00A5) << x;
  EXPECT_EQ(platform::CellAttr(cells, 0), kAttrNormal);
  EXPECT_EQ(platform::CellCode(cells, 0), kCellSpace);
}

TEST_F(StartUpTest, ListFilePlaceFromZolTmpTempOrTheStartDirectory) {
  fs::create_directories(root_ / "c" / "TMP");
  fs::create_directories(root_ / "c" / "TEMP");
  const std::string c = (root_ / "c").string();
  struct Case { const char *zol, *tmp, *temp, *expected; } cases[] = {
      {nullptr, nullptr, nullptr, "A:\\__TEMP__.ZOL"},
      {nullptr, "/TMP", nullptr, "C:\\TMP\\__TEMP__.ZOL"},
      {"", "/TMP", nullptr, "C:\\TMP\\__TEMP__.ZOL"},  // an empty value counts as unset
      {"/", "/TMP", "/TEMP", "C:\\__TEMP__.ZOL"},
      {nullptr, nullptr, "/TEMP", "C:\\TEMP\\__TEMP__.ZOL"},
      {"/TMP/", nullptr, nullptr, "C:\\TMP\\__TEMP__.ZOL"},
      {"/no-such-dir", nullptr, nullptr, "A:\\__TEMP__.ZOL"},  // on no drive: unset
  };
  for (const auto& k : cases) {
    SetUp();
    auto set = [&](const char* name, const char* v) {
      // A null leaves the variable alone, while "" sets it to an empty value without the drive's
      // path in front. Nothing here unsets a variable, so the cases count on SetUp to clear those
      // of the case before.
      if (v) setenv(name, (*v ? c + v : std::string()).c_str(), 1);
    };
    set("ZOL", k.zol);
    set("TMP", k.tmp);
    set("TEMP", k.temp);
    ASSERT_EQ(Start(32767), kStartUpReady);
    EXPECT_STREQ(ListFilePath(), k.expected) << (k.zol ? k.zol : "-") << (k.tmp ? k.tmp : "-");
  }
}

TEST_F(StartUpTest, ListFileFromTheStartDirectoryOnRestart) {
  LauncherBlock* lb = ConvBlock();
  lb->viewOptions = 2;
  std::memset(lb->startDir, 0, kStartDirSize);
  std::strcpy(lb->startDir, "C:\\WORK");
  ASSERT_EQ(Start(32767 | 0x8000), kStartUpReady);
  EXPECT_STREQ(ListFilePath(), "C:\\WORK\\__TEMP__.ZOL");
  EXPECT_STREQ(g_Panel.currentPath, "C:\\WORK");
}

TEST_F(StartUpTest, RunStateStartsFresh) {
  Cfg().Attribute = 0x0007;
  g_KeyRecorder.recording = 1;
  g_KeyRecorder.playback = g_KeyRecorder.buffer;
  ASSERT_EQ(Start(32767), kStartUpReady);
  // Start-up sets bit 4 and keeps the other bits: 0007h becomes 0017h.
  EXPECT_EQ(Cfg().Attribute, 0x0017);
  EXPECT_EQ(g_KeyRecorder.recording, 0);
  EXPECT_EQ(g_KeyRecorder.playback, nullptr);
  EXPECT_EQ(g_Panel.treeTop, -1);
  EXPECT_EQ(uint16_t(g_Panel.savedTreeTop), 0x8000);
  EXPECT_EQ(g_Panel.PendingOp, 0);
  EXPECT_EQ(g_Panel.CritErrCode, 0);
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(g_Panel.markedBytes, 0u);
  EXPECT_STREQ(g_Panel.programDir, "Z:\\");
  EXPECT_STREQ(Cfg().TreePath, "Z:\\");
}

TEST_F(StartUpTest, TreePathSetInTheBlockIsKept) {
  std::strcpy(Cfg().TreePath, "C:\\TREES\\");
  ASSERT_EQ(Start(32767, kConvBlockFar, "C:\\ZOL\\ZOLMAIN.EXE"), kStartUpReady);
  EXPECT_STREQ(g_Panel.programDir, "C:\\ZOL\\");
  EXPECT_STREQ(Cfg().TreePath, "C:\\TREES\\");
}

TEST_F(StartUpTest, WorkArraysAreBlocksOfTheConfiguredCapacities) {
  ASSERT_EQ(Start(32767), kStartUpReady);
  // Each size is a capacity times the bytes of one entry, for example 2047 * 32 = 65504 bytes, or
  // 4094 paragraphs, for the file list.
  struct Block { uint32_t far; uint32_t bytes; } blocks[] = {
      {g_Panel.fileList, 2047 * 32}, {g_Panel.tree, 4095 * 16}, {g_Panel.markList, 512 * 22},
      {g_Panel.markPathTable, 64 * 70}, {g_Panel.qvLines, 6 * 37},
  };
  // In order, one after the other, each rounded up to whole paragraphs.
  for (size_t i = 0; i + 1 < std::size(blocks); ++i) {
    EXPECT_EQ(platform::FarOff(blocks[i].far), 0);
    EXPECT_EQ(platform::FarSeg(blocks[i + 1].far) - platform::FarSeg(blocks[i].far), (blocks[i].bytes + 15) / 16) << i;
  }
  EXPECT_EQ(platform::PeekW(g_Panel.tree), 0);  // not loaded
  for (int r = 0; r < 64; ++r) ASSERT_EQ(platform::PeekW(g_Panel.markPathTable + r * 70), 0xFFFF) << r;
}

TEST_F(StartUpTest, CapacitiesAreHeldToTheirLimits) {
  ConfigBlock& cfg = Cfg();
  cfg.FilesMax = 30000;
  cfg.TreeMax = -5;
  cfg.MarkMax = 2979;
  cfg.MarkPathMax = 937;
  cfg.QVLine = 1771;
  ASSERT_EQ(Start(32767), kStartUpReady);
  EXPECT_EQ(cfg.FilesMax, 2047);
  EXPECT_EQ(cfg.TreeMax, 1);
  EXPECT_EQ(cfg.MarkMax, 2978);
  EXPECT_EQ(cfg.MarkPathMax, 936);
  EXPECT_EQ(cfg.QVLine, 1770);
  // 2047 entries of 32 bytes are 2047 * 2 paragraphs, so the block was sized after the capacity
  // was cut, not from 30000.
  EXPECT_EQ(platform::FarSeg(g_Panel.tree) - platform::FarSeg(g_Panel.fileList), 2047 * 2);
}

TEST_F(StartUpTest, NotEnoughMemoryForAWorkArray) {
  // Room for the first arrays only: each limit fails at a later array.
  for (uint32_t limit : {16u, 2047u * 32, 2047u * 32 + 4095 * 16 + 512 * 22 + 64 * 70}) {
    SetUp();
    platform::DosSetMemoryLimit(limit);
    EXPECT_EQ(Start(32767), kStartUpNoMemory) << limit;
    EXPECT_EQ(platform::CellCode(0, 0), 0x0100) << "the frame is not drawn";
  }
  platform::DosSetMemoryLimit(0);
}

TEST_F(StartUpTest, LauncherBlockOutsideTheAddressSpaceIsRefused) {
  // FF00:0000 is FF000h, which leaves 4 KB below 1 MB; FC00:0000 is FC000h, and 16 KB more end
  // exactly at 100000h.
  EXPECT_EQ(Start(32767, platform::FarAddr(0xFF00, 0x0000)), kStartUpNoLauncher);
  EXPECT_EQ(Start(32767, platform::FarAddr(0xFC00, 0x0000)), kStartUpReady);  // the last 16 KB fit
}

TEST_F(StartUpTest, SavesTheCriticalErrorVectorAndInstallsTheHandler) {
  // Static, so that the lambda can count without a capture; with one it would not convert to a
  // plain function pointer.
  static int calls = 0;
  auto handler = [](uint16_t, uint16_t, uint32_t) { return ++calls, platform::kCritFail; };
  // A known vector goes in first, so the saved value can be told from the new handler.
  platform::DosSetVector(0x24, nullptr);
  g_CritErrHandler = handler;
  ASSERT_EQ(Start(32767), kStartUpReady);
  EXPECT_EQ(g_Panel.savedCritVector, nullptr);
  EXPECT_EQ(platform::DosGetVector(0x24), platform::DosCriticalHandler(handler));
  platform::DosSetVector(0x24, nullptr);
}

}  // namespace
}  // namespace zol
