// Copy, Move and Rencpy of marked files: the two stages, the questions
// along the way, and what is left on disk and in the marks.
#include "fileops/transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include "../support/browse_fixture.h"
#include "../support/small_fs.h"
#include "core/keycodes.h"
#include "core/paths.h"
#include "fileops/rename_pattern.h"
#include "panel/marks.h"
#include "tree/browse.h"
#include "../support/file_bytes.h"

namespace zol::test {
namespace {

constexpr uint16_t kTKey = Key(0x14, 't');
constexpr uint16_t kUKey = Key(0x16, 'u');
constexpr uint16_t kDKey = Key(0x1F, 'd');

// Keys for dialogs that follow each other: a dialog's read looks at the
// buffer once more after its key and the next dialog's drain once before it
// reads, so a key is handed out only after three empty looks.
struct PacedKeys : KeyFeed {
  explicit PacedKeys(std::vector<uint16_t> keys) : KeyFeed(std::move(keys), 3) {}
};

class TransferTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    g_Panel.PendingOp = 0;
    ClearAllMarks();
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& p : fs::recursive_directory_iterator(drive_, ec))
      if (!p.is_symlink()) chmod(p.path().c_str(), p.is_directory() ? 0755 : 0644);
    BrowseTest::TearDown();
  }
  std::string Host(const std::string& rel) const { return (drive_ / rel).string(); }
  static std::string Read(const std::string& path) {
    return zol::test::ReadFileBytes(path);
  }
  // Into a directory as the panel does it: the path, the tree, the file list.
  void GoTo(const char* path) {
    ASSERT_EQ(platform::DosSetCurrentDrive((path[0] & 0xDF) - 'A'), 0);
    ASSERT_EQ(platform::DosChangeDir(path), 0);
    ReadCurrentPath(g_Panel.currentPath);
    MarkTreeNotLoaded();
    uint8_t code = kCodeReRead;
    for (int i = 0; i < 5 && (code == kCodeReRead || code == kCodeReReadReturn); ++i)
      code = ReReadPanels(code, &pane_, &row_);
    g_SavedTreeRow = row_;
  }
  static void Mark(const char* name) {
    const int16_t e = FindEntryByName(name);
    ASSERT_GE(e, 0) << name;
    ASSERT_EQ(ToggleMark(e), kMarkDone);
  }
  // The command from `from` (file pane, nothing else pending), the
  // destination chosen, RETURN: what TransferMarked returns.
  uint8_t Transfer(uint8_t (*prepare)(int16_t, int16_t), const char* from, const char* to,
                   std::vector<uint16_t> keys = {}) {
    GoTo(from);
    EXPECT_EQ(prepare(kFilePane, 0), kCodeDriveSelect);
    GoTo(to);
    PacedKeys feed(std::move(keys));
    const uint8_t code = TransferMarked(kFilePane);
    keysUsed_ = feed.used();
    return code;
  }
  int16_t pane_ = kTreePane, row_ = 0;
  size_t keysUsed_ = 0;
};

TEST_F(TransferTest, MarksInTwoDirectoriesMoveIntoAThird) {
  MakeFile("ONE/A.TXT", 3, 2004, 1, 2, 3, 4, 6);
  MakeFile("ONE/B.TXT", 4);
  MakeFile("TWO/C.TXT", 5);
  MakeDir("DEST");
  GoTo("C:\\ONE");
  Mark("A.TXT");
  Mark("B.TXT");
  GoTo("C:\\TWO");
  Mark("C.TXT");
  ASSERT_EQ(g_Panel.markCount, 3);
  const uint8_t code = Transfer(PrepareMove, "C:\\TWO", "C:\\DEST", {kReturnKey});
  EXPECT_EQ(code, kCodeReReadReturn);  // back where it started, the file pane to follow
  EXPECT_EQ(keysUsed_, 1u);            // the end-of-processing message
  for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) EXPECT_TRUE(fs::exists(Host(std::string("DEST/") + f))) << f;
  for (const char* f : {"ONE/A.TXT", "ONE/B.TXT", "TWO/C.TXT"}) EXPECT_FALSE(fs::exists(Host(f))) << f;
  EXPECT_EQ(Read(Host("DEST/C.TXT")), "xxxxx");
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(g_Panel.markedBytes, 0u);
  EXPECT_EQ(g_Panel.PendingOp, 0);
  char here[kPathSize];
  ReadCurrentPath(here);
  EXPECT_STREQ(here, "C:\\TWO");
  EXPECT_FALSE(TreeLoaded());
}

TEST_F(TransferTest, TheCursorFileAloneIsCopiedWithoutTheClosingMessage) {
  MakeFile("SRC/ONLY.TXT", 2);
  MakeDir("DST");
  Cfg().PathRestore = 0;
  EXPECT_EQ(Transfer(PrepareCopy, "C:\\SRC", "C:\\DST"), kCodeReRead);
  EXPECT_EQ(keysUsed_, 0u);
  EXPECT_TRUE(fs::exists(Host("DST/ONLY.TXT")));
  EXPECT_TRUE(fs::exists(Host("SRC/ONLY.TXT")));
  char here[kPathSize];
  ReadCurrentPath(here);
  EXPECT_STREQ(here, "C:\\DST");  // PathRestore off: the panel stays
}

TEST_F(TransferTest, OntoItselfNothingIsTouched) {
  MakeFile("SRC/A.TXT", 6);
  MapDrive(4, drive_);  // E: over the same host directory
  for (const char* to : {"C:\\SRC", "E:\\SRC"}) {
    SCOPED_TRACE(to);
    GoTo("C:\\SRC");
    Mark("A.TXT");
    EXPECT_EQ(Transfer(PrepareMove, "C:\\SRC", to, {kReturnKey}), kCodeReReadReturn);
    EXPECT_EQ(Read(Host("SRC/A.TXT")), "xxxxxx");  // neither truncated nor deleted
    EXPECT_EQ(g_Panel.markCount, 0);
  }
}

TEST_F(TransferTest, TheSameNameAnswerHoldsForTheRestOfTheCall) {
  MakeFile("SRC/OLDER.TXT", 1, 2000, 1, 1, 0, 0, 0);
  MakeFile("SRC/NEWER.TXT", 1, 2020, 1, 1, 0, 0, 0);
  MakeFile("SRC/FRESH.TXT", 1);
  MakeDatedFile(Host("DST/OLDER.TXT"), 2, 'd', 2010, 1, 1, 0, 0);
  MakeDatedFile(Host("DST/NEWER.TXT"), 2, 'd', 2010, 1, 1, 0, 0);
  struct Case {
    uint16_t answer;
    bool move;
    const char* older;  // DST/OLDER.TXT afterwards
    const char* newer;
    bool sourcesStay;
  } cases[] = {
      {kTKey, false, "dd", "x", true},
      {kUKey, false, "x", "x", true},
      {kNKey, true, "dd", "dd", true},  // a move that copies nothing deletes nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    MakeDatedFile(Host("DST/OLDER.TXT"), 2, 'd', 2010, 1, 1, 0, 0);
    MakeDatedFile(Host("DST/NEWER.TXT"), 2, 'd', 2010, 1, 1, 0, 0);
    fs::remove(Host("DST/FRESH.TXT"));
    GoTo("C:\\SRC");
    for (const char* f : {"OLDER.TXT", "NEWER.TXT", "FRESH.TXT"}) Mark(f);
    Transfer(c.move ? PrepareMove : PrepareCopy, "C:\\SRC", "C:\\DST", {c.answer, kReturnKey});
    EXPECT_EQ(keysUsed_, 2u);  // asked once
    EXPECT_EQ(Read(Host("DST/OLDER.TXT")), c.older);
    EXPECT_EQ(Read(Host("DST/NEWER.TXT")), c.newer);
    EXPECT_TRUE(fs::exists(Host("DST/FRESH.TXT")));
    EXPECT_TRUE(fs::exists(Host("SRC/OLDER.TXT")));
    EXPECT_EQ(fs::exists(Host("SRC/FRESH.TXT")), !c.move);
    EXPECT_EQ(g_Panel.markCount, 0);
  }
}

TEST_F(TransferTest, AWriteProtectedDestinationIsReplacedOnlyWhenAllowed) {
  MakeFile("SRC/A.TXT", 3);
  MakeDir("DST");
  for (uint16_t answer : {kNKey, kYKey}) {
    SCOPED_TRACE(answer);
    { std::ofstream(Host("DST/A.TXT")) << "protected"; }
    chmod(Host("DST/A.TXT").c_str(), 0444);
    GoTo("C:\\SRC");
    Mark("A.TXT");
    Transfer(PrepareCopy, "C:\\SRC", "C:\\DST", {kUKey, answer, kReturnKey});
    EXPECT_EQ(Read(Host("DST/A.TXT")), answer == kYKey ? "xxx" : "protected");
    struct stat st;
    ASSERT_EQ(stat(Host("DST/A.TXT").c_str(), &st), 0);
    if (answer == kYKey) {
      EXPECT_NE(st.st_mode & S_IWUSR, 0u);  // the source's attributes, not read-only
    }
    chmod(Host("DST/A.TXT").c_str(), 0644);
  }
}

TEST_F(TransferTest, RencpyNamesTheCopiesByThePattern) {
  for (const char* f : {"SRC/ONE.TXT", "SRC/TWO.DOC", "SRC/THREE"}) MakeFile(f, 1);
  MakeDir("DST");
  GoTo("C:\\SRC");
  for (const char* f : {"ONE.TXT", "TWO.DOC", "THREE"}) Mark(f);
  {
    PacedKeys keys({kReturnKey, Key(0x27, '*'), Key(0x31, '.'), Key(0x18, 'O'), Key(0x26, 'L'), Key(0x20, 'D'),
                  kReturnKey});
    // The first RETURN on an empty line asks again.
    EXPECT_EQ(PrepareRencpy(kFilePane, 0), kCodeDriveSelect);
  }
  EXPECT_STREQ(RenamePattern, "*.OLD");
  GoTo("C:\\DST");
  PacedKeys done({kReturnKey});
  TransferMarked(kFilePane);
  for (const char* f : {"DST/ONE.OLD", "DST/TWO.OLD", "DST/THREE.OLD"}) EXPECT_TRUE(fs::exists(Host(f))) << f;
}

TEST_F(TransferTest, RencpyLeftWithEscTakesTheTemporaryMarkOff) {
  MakeFile("SRC/ONE.TXT", 1);
  GoTo("C:\\SRC");
  PacedKeys keys({kEscKey});
  EXPECT_EQ(PrepareRencpy(kFilePane, FindEntryByName("ONE.TXT")), kCodeWait);
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(g_Panel.markedBytes, 0u);
  EXPECT_EQ(g_Panel.PendingOp, 0);
  EXPECT_EQ(PrepareCopy(kTreePane, 0), kCodeBell);  // nothing marked, tree pane
}

TEST_F(TransferTest, FaultsPassTheFileOverAndTheSeriesGoesOn) {
  MakeFile("SRC/GONE.TXT", 1);
  MakeFile("SRC/OK.TXT", 2);
  MakeFile("SRC/RO.TXT", 3);
  ASSERT_EQ(mkfifo(Host("SRC/PIPE").c_str(), 0644), 0);
  chmod(Host("SRC/RO.TXT").c_str(), 0444);
  MakeDir("DST");
  GoTo("C:\\SRC");
  for (int16_t e = 0; e < g_FileList.count; ++e) ASSERT_EQ(ToggleMark(e), kMarkDone);
  fs::remove(Host("SRC/GONE.TXT"));  // deleted between marking and moving
  Transfer(PrepareMove, "C:\\SRC", "C:\\DST", {kReturnKey});
  EXPECT_EQ(g_Panel.markCount, 0);
  EXPECT_EQ(Read(Host("DST/OK.TXT")), "xx");
  EXPECT_FALSE(fs::exists(Host("SRC/OK.TXT")));
  // A read-only source is moved too: its attribute goes for the second attempt.
  EXPECT_EQ(Read(Host("DST/RO.TXT")), "xxx");
  EXPECT_FALSE(fs::exists(Host("SRC/RO.TXT")));
  EXPECT_TRUE(fs::exists(Host("SRC/PIPE")));
  EXPECT_FALSE(fs::exists(Host("DST/PIPE")));
  EXPECT_FALSE(fs::exists(Host("DST/GONE.TXT")));
}

TEST_F(TransferTest, AMoveThatCannotWriteKeepsItsSources) {
  MakeFile("SRC/A.TXT", 2);
  MakeDir("DST");
  platform::DriveConfig ro;
  ro.present = true;
  ro.host_root = Host("DST");
  ro.readonly = true;
  ASSERT_EQ(platform::DosMapDrive(4, ro), 0);  // E: read-only
  struct Case {
    const char* to;
    bool removeFirst;  // the destination directory goes after it was chosen
  } cases[] = {{"E:\\", false}, {"C:\\DST", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    MakeDir("DST");
    GoTo("C:\\SRC");
    Mark("A.TXT");
    ASSERT_EQ(PrepareMove(kFilePane, 0), kCodeDriveSelect);
    GoTo(c.to);
    if (c.removeFirst) fs::remove_all(Host("DST"));
    PacedKeys keys({kReturnKey});
    TransferMarked(kFilePane);
    EXPECT_EQ(Read(Host("SRC/A.TXT")), "xx");
    EXPECT_FALSE(fs::exists(Host("DST/A.TXT")));
    EXPECT_EQ(g_Panel.markCount, 0);
  }
}

TEST_F(TransferTest, RenamePatternExamples) {
  struct Case {
    const char* pattern;
    const char* name;
    const char* want;
  } cases[] = {
      {"*.BAK", "REPORT.TXT", "REPORT.BAK"}, {"A?C*.*", "XYZW.DOC", "AYCW.DOC"},
      {"NEW", "MEMO.TXT", "NEW"},            {"??", "ABC.TXT", "AB"},
      {"*.*", "NOEXT", "NOEXT"},              {"????????.?", "AB.CDE", "AB.C"},
      {"X*", "A", "X"},                       {"*.OLD", "TWO.DOC", "TWO.OLD"},
  };
  for (const auto& c : cases) {
    char out[13];
    MakeRenamedName(c.pattern, c.name, out);
    EXPECT_STREQ(out, c.want) << c.pattern << " on " << c.name;
  }
}

// E: is a tmpfs of 64 KB; the first marked file does not fit.
TEST_F(TransferTest, DiskFullAnswers) {
  const std::string small = (root_ / ("small" + std::to_string(getpid()))).string();
  fs::create_directories(small);
  MakeFile("SRC/BIG.BIN", 100000);
  MakeFile("SRC/SMALL.TXT", 10);
  MakeDir("OTHER");
  ExpectInSmallFs(small, 64 * 1024, [&]() -> std::string {
    MapDrive(4, small);
    { std::ofstream(small + "/BIG.BIN") << "old"; }
    // D: a new destination is asked for with the marks as they are.
    GoTo("C:\\SRC");
    Mark("BIG.BIN");
    Mark("SMALL.TXT");
    GoTo("C:\\SRC");
    if (PrepareMove(kFilePane, 0) != kCodeDriveSelect) return "not set up";
    GoTo("E:\\");
    {
      PacedKeys keys({kUKey, kDKey});
      if (TransferMarked(kFilePane) != kCodeDriveSelect) return "D did not ask for a drive";
    }
    if (g_Panel.markCount != 2 || g_Panel.PendingOp == 0) return "D lost the marks";
    if (Read(small + "/BIG.BIN") != "old") return "the old destination changed";
    // RETURN on another drive goes on with what is still marked.
    GoTo("C:\\OTHER");
    {
      PacedKeys keys({kReturnKey});
      TransferMarked(kFilePane);
    }
    if (!fs::exists(Host("OTHER/BIG.BIN")) || !fs::exists(Host("OTHER/SMALL.TXT"))) return "D did not continue";
    if (fs::exists(Host("SRC/BIG.BIN"))) return "the moved source stayed";
    // N: the reset question, and nothing partial anywhere.
    MakeFile("SRC/BIG.BIN", 100000);
    GoTo("C:\\SRC");
    Mark("BIG.BIN");
    if (PrepareCopy(kFilePane, 0) != kCodeDriveSelect) return "not set up again";
    GoTo("E:\\");
    {
      PacedKeys keys({kUKey, kNKey, kYKey, kReturnKey});
      TransferMarked(kFilePane);
    }
    if (g_Panel.markCount != 0) return "the reset question's Y kept marks";
    if (Read(small + "/BIG.BIN") != "old") return "N left a partial file";
    for (auto& e : fs::directory_iterator(small))
      if (e.path().filename() != "BIG.BIN") return "left over: " + e.path().filename().string();
    return "";
  });
}

}  // namespace
}  // namespace zol::test
