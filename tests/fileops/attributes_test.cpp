// Attr and Atrmsk.
#include "fileops/attributes.h"

#include "command_fixture.h"

namespace zol::test {
namespace {

// Three files on drive C:, with F1 as the usual cursor file. Its stamp differs from the other two,
// so a time taken from the dialog's preset can be told from one left alone.
class AttributesTest : public FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    MakeFile("F1.TXT", 1, 2003, 7, 15, 12, 34, 0);
    MakeFile("F2.TXT", 1, 1999, 1, 1, 0, 0, 0);
    MakeFile("F3.TXT", 1, 1999, 1, 1, 0, 0, 0);
    Open("C:\\");
    // Has to follow Open, which puts pane_ back to the tree pane.
    pane_ = kFilePane;
  }
  // The local modification time of a file as "YYYY-MM-DD hh:mm:ss".
  std::string Stamp(const char* name) const {
    struct stat st {};
    if (stat((drive_ / name).c_str(), &st) != 0) return "gone";
    std::tm tm{};
    localtime_r(&st.st_mtime, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
  }
  // Reads the owner's write bit instead of trying to write, which root could do anyway. It is
  // false for a missing file too, so tests expecting false also check Stamp, which then says
  // "gone".
  bool Writable(const char* name) const {
    struct stat st {};
    return stat((drive_ / name).c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
  }
  // The keys that leave every row as preset but switch "日時変更" ON and set
  // the second (preset 0 from F1's stamp) to 57, with Read Only switched too when asked.
  static std::vector<uint16_t> NewSecondKeys(bool readOnly) {
    // The cursor starts on Read Only, row 0. Four steps down reach row 4, six more row 10, and
    // three steps left go 00, 59, 58, 57.
    std::vector<uint16_t> k;
    if (readOnly) k.push_back(kRightKey);
    k.insert(k.end(), 4, kDownKey);
    k.push_back(kRightKey);          // 日時変更 ON
    k.insert(k.end(), 6, kDownKey);  // to the second
    k.insert(k.end(), 3, kLeftKey);  // 00 -> 57, wrapping
    k.push_back(kReturnKey);
    return k;
  }
};

TEST_F(AttributesTest, ANewStampGoesToEveryMarkedFileWithTheSecondMadeEven) {
  Mark({"F2.TXT", "F3.TXT"});
  WaitedKeys keys(NewSecondKeys(false));
  EXPECT_EQ(SetAttributes(kFilePane, RowOf("F1.TXT"), 0), kCodeReReadReturn);
  // The date, hour and minute are F1's preset. The 57 typed becomes 56, as DOS file times count
  // seconds in steps of two.
  EXPECT_EQ(Stamp("F2.TXT"), "2003-07-15 12:34:56");
  EXPECT_EQ(Stamp("F3.TXT"), "2003-07-15 12:34:56");
  EXPECT_EQ(Stamp("F1.TXT"), "2003-07-15 12:34:00") << "the cursor file was not marked";
  EXPECT_EQ(g_Panel.markCount, 0);
}

TEST_F(AttributesTest, ReadOnlyWithANewStampSetsTheStampFirst) {
  Mark({"F2.TXT", "F3.TXT"});
  WaitedKeys keys(NewSecondKeys(true));
  // A file that is already read-only refuses a new stamp, so setting the attribute first would
  // block the time change.
  EXPECT_EQ(SetAttributes(kFilePane, RowOf("F1.TXT"), 0), kCodeReReadReturn);
  for (const char* n : {"F2.TXT", "F3.TXT"}) {
    EXPECT_EQ(Stamp(n), "2003-07-15 12:34:56") << n;
    EXPECT_FALSE(Writable(n)) << n;
  }
}

TEST_F(AttributesTest, AnAlreadyReadOnlyFileStopsANewStampThereWithItsMarkKept) {
  chmod((drive_ / "F3.TXT").c_str(), 0444);
  // The files are handled in the order they were marked: F2 is done and loses its mark, F3
  // refuses, F1 is never reached. That leaves 3 - 1 = 2 marks.
  Mark({"F2.TXT", "F3.TXT", "F1.TXT"});
  WaitedKeys keys(NewSecondKeys(false));
  EXPECT_EQ(SetAttributes(kFilePane, RowOf("F1.TXT"), 0), kCodeBell);
  EXPECT_EQ(Stamp("F2.TXT"), "2003-07-15 12:34:56");
  EXPECT_EQ(Stamp("F3.TXT"), "1999-01-01 00:00:00");
  EXPECT_EQ(g_Panel.markCount, 2) << "F3 and F1 stay marked";
  EXPECT_EQ(g_Panel.PendingOp, 0);
}

TEST_F(AttributesTest, TheAttributeSwitchesAloneLeaveTheStamp) {
  // Nothing marked: the cursor file alone, Read Only switched on.
  WaitedKeys keys({kRightKey, kReturnKey});
  EXPECT_EQ(SetAttributes(kFilePane, RowOf("F2.TXT"), 0), kCodeReReadReturn);
  EXPECT_FALSE(Writable("F2.TXT"));
  EXPECT_TRUE(Writable("F1.TXT") && Writable("F3.TXT"));
  EXPECT_EQ(Stamp("F2.TXT"), "1999-01-01 00:00:00");
  EXPECT_EQ(g_Panel.markCount, 0);
}

TEST_F(AttributesTest, EscTakesTheTemporaryMarkOffAndTheTreePaneRings) {
  {
    WaitedKeys keys({kEscKey});
    EXPECT_EQ(SetAttributes(kFilePane, RowOf("F2.TXT"), 0), kCodeWait);
  }
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(g_Panel.PendingOp, 0);
  EXPECT_EQ(EntryAt(EntryOf("F2.TXT")).mark, 0);
  // An empty feed: the tree pane must be refused before any key is asked for.
  WaitedKeys keys({});
  EXPECT_EQ(SetAttributes(kTreePane, 0, 0), kCodeBell);
  EXPECT_EQ(keys.used(), 0u);
}

TEST_F(AttributesTest, TheMaskWithHiddenOffListsNoHiddenFileAndClearsTheMarks) {
  MakeFile(".secret", 1);
  Open("C:\\");
  const int16_t before = g_FileList.count;
  ASSERT_EQ(before, 4) << "the hidden file is listed with the shipped mask";
  Mark({"F1.TXT"});
  // Y to reset the marks, then Hidden (the second row) OFF.
  WaitedKeys keys({kYKey, kDownKey, kLeftKey, kReturnKey});
  EXPECT_EQ(SetAttributeMask(kFilePane), kCodeReReadReturn);
  // Only the low byte is compared: 0x37 without the hidden bit 0x02 is 0x35.
  EXPECT_EQ(Cfg().Attribute & 0xFF, 0x37 & ~0x02);
  EXPECT_EQ(g_Panel.markCount, 0);
  // The new mask takes effect on the list when the directory is read again.
  Open("C:\\");
  EXPECT_EQ(g_FileList.count, before - 1);
}

TEST_F(AttributesTest, TheMaskIsKeptWhenTheMarksAreNotToBeReset) {
  Mark({"F1.TXT"});
  // N is the only key fed, so the command has to end at the question about the marks, without
  // opening the mask's switches.
  WaitedKeys keys({kNKey});
  EXPECT_EQ(SetAttributeMask(kFilePane), kCodeWait);
  EXPECT_EQ(Cfg().Attribute, ShippedConfig().Attribute);
  EXPECT_EQ(g_Panel.markCount, 1);
}

}  // namespace
}  // namespace zol::test
