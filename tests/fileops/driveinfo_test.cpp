// The drive window and the MS-DOS queries behind it.
#include "fileops/drive/driveinfo.h"
#include "fileops/fileops.h"

#include "../support/browse_fixture.h"
#include "core/paths.h"
#include "dialogs/catalogue.h"
#include "panel/textformat.h"

namespace zol::test {
namespace {

// Compares the window's lines in the dialog's text buffers, not on the screen. They are filled
// either by ShowDriveInfo from a mapped drive or by FillDriveInfo from figures set by hand, which
// gives exact control over sizes and geometry.
class DriveInfoTest : public BrowseTest {
 protected:
  static std::string Text(int text) {
    int size = 0;
    const char* line = DialogTextBuffer(kDlgDriveInfo, text, &size);
    // A missing buffer becomes a visible text, so the comparison fails with a message instead of
    // building a string from null.
    return line ? std::string(line) : std::string("<none>");
  }
  // The label line with `value` from byte `at` on.
  static std::string Line(const char* label, int at, const std::string& value) {
    // Converted before it is cut, because `at` counts Shift-JIS bytes, two for each full-width
    // character: ten of them fill bytes 0 to 19.
    std::string line = platform::Sj(label);
    return line.substr(0, size_t(at)) + value;
  }
  static std::string Fit(uint64_t v) {
    char text[kThousandsSize];
    FormatBytesToFit(v, 13, text);
    std::string s(text);
    // Needs a text of at most 13 characters; a longer one would make the unsigned subtraction
    // wrap.
    return std::string(13 - s.size(), ' ') + s;
  }
  // The grouped figure of a line from byte 20 (commas and blanks left out).
  static uint64_t Number(const std::string& line) {
    uint64_t v = 0;
    // Stops at the first byte of the unit: "    1,260,544 バイト" gives 1260544. The cast keeps
    // Shift-JIS bytes from reaching isdigit as negative values.
    for (size_t i = 20; i < line.size() && (line[i] == ' ' || line[i] == ',' || isdigit(uint8_t(line[i]))); ++i)
      if (isdigit(uint8_t(line[i]))) v = v * 10 + uint64_t(line[i] - '0');
    return v;
  }
  static void MapSubst(int drive, int of, const char* path) {
    platform::DriveConfig d;
    d.present = true;
    d.subst_drive = of;
    d.subst_path = path;
    ASSERT_EQ(platform::DosMapDrive(drive, d), 0);
  }
};

TEST_F(DriveInfoTest, AFixedDriveWithTheFiguresOfItsFileSystem) {
  MakeDir("WORK");
  ASSERT_EQ(platform::DosChangeDir("C:\\WORK"), 0);
  ReadCurrentPath(g_Panel.currentPath);
  platform::DosFreeSpaceExact exact{};
  // This call counts drives from 1, so 3 is C:, while DosMapDrive and DosSetCurrentDrive count
  // from 0.
  ASSERT_EQ(platform::DosGetFreeSpaceExact(3, &exact), 0);
  KeyFeed keys({kReturnKey});
  EXPECT_EQ(ShowDriveInfo(), 0);
  EXPECT_EQ(keys.used(), 1u);
  const std::string bytes = Sj(" バイト");
  EXPECT_EQ(Text(0), Sj("ドライブ番号　　C:"));
  EXPECT_EQ(Text(2), "C:\\WORK");
  EXPECT_EQ(Text(3), "");
  EXPECT_EQ(Text(5), Sj("通常のドライブ"));
  EXPECT_EQ(Text(14), Sj("不可能"));
  EXPECT_EQ(Text(6), Line("全ディスク容量　　　", 20, Fit(exact.total_bytes) + bytes));
  // Free space moves while other programs write: used and available add up to the total.
  EXPECT_EQ(Number(Text(7)) + Number(Text(8)), exact.total_bytes);
  EXPECT_EQ(Text(8).substr(0, 20), platform::Sj("使用可能ディスク容量"));
  EXPECT_EQ(Text(15), Sj("ＤＯＳバージョン　5.00"));
  // The figure is padded to 13 bytes whatever its size: 20 for the label, 13 for the figure and 7
  // for the unit make 40.
  EXPECT_EQ(Text(6).size(), Sj("全ディスク容量　　　　　　　　　　バイト").size()) << "every line keeps its length";
}

TEST_F(DriveInfoTest, AFloppyWithItsGeometry) {
  DriveFigures f{};
  f.letter = 'A';
  f.kind = kDriveNormal;
  f.removable = true;
  f.totalBytes = 1261568;
  f.availableBytes = 1024;
  f.bytesPerSector = 1024;
  f.sectorsPerCluster = 1;
  f.sectorsPerFat = 2;
  f.rootEntries = 192;
  f.version = 0x0500;
  // The figures end at byte 33 on each of these lines, though the fields start at different
  // places: 20 + 13, 30 + 3 and 24 + 9. Used space is total less available, 1261568 - 1024 =
  // 1260544.
  FillDriveInfo(f);
  EXPECT_EQ(Text(0), Sj("ドライブ番号　　A:"));
  EXPECT_EQ(Text(14), Sj("可能"));
  EXPECT_EQ(Text(9), Line("バイト数／セクタ　　", 20, "        1,024" + Sj(" バイト")));
  EXPECT_EQ(Text(10), Line("セクタ数／クラスタ　　　　　　", 30, "  1" + Sj(" 個")));
  EXPECT_EQ(Text(11), Line("セクタ数／ＦＡＴ　　", 20, "            2" + Sj(" 個")));
  EXPECT_EQ(Text(12), Line("ルートディレクトリ最大数", 24, "      192" + Sj(" 個")));
  EXPECT_EQ(Text(7), Line("使用ディスク容量　　", 20, "    1,260,544" + Sj(" バイト")));
  // Major version in the high byte, minor in the low one, both binary: 0x14 is 20, hence 6.20 and
  // not 6.14.
  f.version = 0x0614;
  FillDriveInfo(f);
  EXPECT_EQ(Text(15), Sj("ＤＯＳバージョン　6.20"));
}

TEST_F(DriveInfoTest, DisksPastFourGigabytesAreShownWhole) {
  DriveFigures f{};
  f.letter = 'C';
  f.totalBytes = 500107862016ULL;
  f.availableBytes = 6000000000ULL;
  FillDriveInfo(f);
  // Twelve digits with three commas would need 15 places, so the commas go and one blank pads the
  // rest to 13. The 6,000,000,000 below fills the 13 exactly and keeps them.
  EXPECT_EQ(Text(6), Line("全ディスク容量　　　", 20, " 500107862016" + Sj(" バイト")));
  EXPECT_EQ(Text(8), Line("使用可能ディスク容量", 20, "6,000,000,000" + Sj(" バイト")));
}

TEST_F(DriveInfoTest, ASubstDriveShowsWhereItPointsAndCtrlPGoesThere) {
  MakeDir("WORK/SRC");
  MapSubst(4, 2, "\\WORK");
  ASSERT_EQ(platform::DosSetCurrentDrive(4), 0);
  ReadCurrentPath(g_Panel.currentPath);
  ASSERT_STREQ(g_Panel.currentPath, "E:\\");
  KeyFeed keys({kReturnKey});
  EXPECT_EQ(ShowDriveInfo(), 0);
  EXPECT_EQ(Text(5), Sj("ＳＵＢＳＴドライブ"));
  EXPECT_EQ(Text(3), "C:\\WORK");

  // Row and cursor start away from 0 to show that the jump resets both. The tree must count as not
  // loaded afterwards, since the drive has changed.
  int16_t row = 7;
  g_FileList.cursorEntry = 3;
  EXPECT_EQ(GoToSubstTarget(1, &row), 0xFE);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(g_FileList.cursorEntry, 0);
  EXPECT_STREQ(g_Panel.currentPath, "C:\\WORK");
  EXPECT_EQ(platform::DosGetCurrentDrive(), 2);
  char here[kPathSize];
  ReadCurrentPath(here);
  EXPECT_STREQ(here, "C:\\WORK");
  EXPECT_FALSE(TreeLoaded());
  EXPECT_EQ(GoToSubstTarget(0, &row), 0xF0) << "C: is no SUBST drive";
}

TEST_F(DriveInfoTest, ADriveWithoutParameterBlockShowsNothing) {
  platform::DriveConfig r;
  r.present = true;
  r.host_root = drive_.string();
  r.remote = true;
  ASSERT_EQ(platform::DosMapDrive(17, r), 0);
  std::snprintf(g_Panel.currentPath, kPathSize, "R:\\");
  KeyFeed keys({kReturnKey});
  // Refused before any key is read: the RETURN in the feed stays unused.
  EXPECT_EQ(ShowDriveInfo(), 0xF0);
  EXPECT_EQ(keys.used(), 0u);
  EXPECT_EQ(DriveKindOf(platform::PeekW(GetDirEntryOfDrive(17) + 0x43)), kDriveRemote);
  // IsRemovable counts from 1, so 18 is the same R: that is 17 elsewhere.
  EXPECT_NE(IsRemovable(18), 0) << "the failed call counts as fixed";
}

TEST_F(DriveInfoTest, KindsAreWholeFlagWords) {
  EXPECT_EQ(DriveKindOf(0x4000), kDriveNormal);
  EXPECT_EQ(DriveKindOf(0x5000), kDriveSubst);
  EXPECT_EQ(DriveKindOf(0x8000), kDriveRemote);
  // Contains both the 0x8000 of a remote drive and the 0x4000 of a normal one; a test of single
  // bits would accept it as one of them.
  EXPECT_EQ(DriveKindOf(0xC000), kDriveInvalid);  // network and physical
  EXPECT_EQ(DriveKindOf(0x6000), kDriveInvalid);  // joined
  EXPECT_EQ(DriveKindOf(0), kDriveInvalid);
}

}  // namespace
}  // namespace zol::test
