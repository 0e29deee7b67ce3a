// Find: the tree search, its window and the jump to a hit.
#include "fileops/find_files.h"

#include "command_fixture.h"
#include "common/configblock.h"

namespace zol::test {
namespace {

// Checks the search from the pattern match up to the jump to a hit. The fixture's tests read a
// small drive's tree with Open, then call SearchTree through Hits for the raw results or run the
// whole command through Find with keys prepared in advance. Find leaves its outcome in pane_ and
// found_, and the screens it passed through in seen_. The search goes by the tree in memory, so it
// matters whether a test changes the disk before or after Open.
TEST(SearchPattern, LongNamesAsGlobs) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.BAT", "AUTOEXEC.BAT", true}, {"*.bat", "AUTOEXEC.BAT", true},  {"*.BAT", "README", false},
      {"*", "A.TXT", true},            {"A?C.*", "ABC.C", true},         {"*.jpeg", "PHOTO~1.JPE", false},
      {"*.jpeg", "Photo Album.JPEG", true}, {"", "A", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PatternMatchesLong(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

// The keys of `text` and RETURN, characters with SHIFT too (the line takes
// the character the key gives).
std::vector<uint16_t> Typed(const char* text) {
  std::vector<uint16_t> out;
  for (const char* p = text; *p; ++p) {
    uint8_t key = 0;
    bool shifted = false;
    // A character without a key is dropped silently, so a pattern typed here must consist of
    // characters that KeyOfChar knows.
    if (platform::KeyOfChar(uint8_t(*p), &key, &shifted)) out.push_back(Key(key, uint8_t(*p)));
  }
  out.push_back(kReturnKey);
  return out;
}

class FindFilesTest : public FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    MakeFile("AUTOEXEC.BAT");
    MakeFile("README");
    MakeDir("DOS");
    MakeFile("DOS/A.BAT");
    MakeFile("DOS/B.BAT");
    MakeDir("WORK/DEEP");
    MakeFile("WORK/DEEP/NOTE.DOC");
  }
  // F with `pattern`, then the keys for the window; the screen noted before every key.
  uint8_t Find(const char* pattern, std::vector<uint16_t> windowKeys) {
    std::vector<uint16_t> keys = Typed(pattern);
    keys.insert(keys.end(), windowKeys.begin(), windowKeys.end());
    WaitedKeys feed(keys);
    // The screen is taken before each key, since a message or the window may be gone once
    // FindFiles returns. seen_ is not cleared between calls, so Shown means shown at some time in
    // the test.
    feed.beforeKey = [this] {
      for (int y = 0; y < 25; ++y) seen_ += RowText(y) + "\n";
    };
    return FindFiles(&pane_, found_);
  }
  bool Shown(const std::string& text) const { return seen_.find(text) != std::string::npos; }
  std::vector<std::string> Hits(const char* pattern, int capacity = 100) {
    hits_.assign(size_t(capacity), SearchHit{});
    const int n = SearchTree(hits_.data(), capacity, pattern);
    std::vector<std::string> out;
    // A hit is written as node and name: "-1:AUTOEXEC.BAT" is a file in the root.
    for (int i = 0; i < n; ++i) out.push_back(std::to_string(hits_[size_t(i)].node) + ":" + hits_[size_t(i)].name);
    return out;
  }
  std::string seen_;
  char found_[13] = {};
  std::vector<SearchHit> hits_;
};

TEST_F(FindFilesTest, HitsInTreeOrderRootFirstShownLowerCase) {
  Open("C:\\");
  const std::string dos = std::to_string(NodeNamed("DOS"));
  EXPECT_EQ(Hits("*.BAT"), (std::vector<std::string>{"-1:AUTOEXEC.BAT", dos + ":A.BAT", dos + ":B.BAT"}));
  EXPECT_EQ(Find("*.BAT", {kEscKey}), kCodeWait);
  EXPECT_TRUE(Shown("c:\\autoexec.bat"));
  EXPECT_TRUE(Shown("c:\\dos\\a.bat"));
  EXPECT_TRUE(Shown("Exist   3 Files"));
  EXPECT_EQ(Here(), "C:\\") << "ESC goes back where the command started";
  EXPECT_EQ(found_[0], 0);
}

TEST_F(FindFilesTest, ADirectoryHitMovesThePanelIntoIt) {
  Open("C:\\WORK");
  // Starting in the file pane makes the change to the tree pane visible as the command's doing.
  pane_ = kFilePane;
  EXPECT_EQ(Find("DOS", {kReturnKey}), kCodeReRead);
  EXPECT_EQ(Here(), "C:\\DOS");
  EXPECT_EQ(pane_, kTreePane);
  EXPECT_EQ(found_[0], 0);
}

TEST_F(FindFilesTest, AFileHitInAnotherDirectoryLeavesItsNameForTheCursor) {
  Open("C:\\DOS");
  EXPECT_EQ(Find("*.DOC", {kReturnKey}), kCodeReReadReturn);
  EXPECT_EQ(Here(), "C:\\WORK\\DEEP");
  EXPECT_STREQ(found_, "NOTE.DOC");
  // The re-read the loop does next puts the file cursor on it.
  uint8_t code = kCodeReReadReturn;
  int16_t row = 0;
  ReReadPanels(code, &pane_, &row, found_);
  EXPECT_STREQ(EntryAt(g_FileList.cursorEntry).name, "NOTE.DOC");
}

TEST_F(FindFilesTest, NoHitTellsSoAndChangesNothing) {
  Open("C:\\DOS");
  EXPECT_EQ(Find("*.XYZ", {kReturnKey}), kCodeWait);
  EXPECT_TRUE(Shown(Sj("該当ファイルは見つかりません。コマンド実行を中断します。")));
  EXPECT_EQ(Here(), "C:\\DOS");
}

TEST_F(FindFilesTest, TheBlockWithTheSavedScreenHoldsEighteenHits) {
  for (int i = 0; i < 30; ++i) MakeFile("DOS/M" + std::to_string(i) + ".MAN");
  Cfg().TextBackup = 1;
  Open("C:\\");
  // Thirty files match but eighteen fit: RETURN answers the overflow message, and ESC leaves the
  // window with the hits found so far.
  EXPECT_EQ(Find("*.MAN", {kReturnKey, kEscKey}), kCodeWait);
  EXPECT_TRUE(Shown(Sj("検索ファイル数オーバーです。これ以上検索できません。")));
  EXPECT_TRUE(Shown("Exist  18 Files"));
  Cfg().TextBackup = 0;
  // SearchTree takes its limit from the caller, so 1018 places hold all 30 files.
  EXPECT_EQ(Hits("*.MAN", 1018).size(), 30u);
}

TEST_F(FindFilesTest, LongRowsCutAtTheWindowEdgeLinksAndGoneDirectoriesPassedOver) {
  MakeDir("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF");
  MakeFile("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/LONGNAME.TXT");
  MakeDir("GONE");
  MakeFile("GONE/X.TXT");
  fs::create_directory_symlink("DOS", drive_ / "LINK");
  Open("C:\\");
  // The tree was read by Open, so it still has a node for GONE with nothing behind it on disk.
  fs::remove_all(drive_ / "GONE");
  // A directory of the tree that became a link since is not gone through either.
  fs::rename(drive_ / "WORK", drive_ / "WORK2");
  fs::create_directory_symlink("DOS", drive_ / "WORK");
  const std::string dos = std::to_string(NodeNamed("DOS"));
  EXPECT_EQ(Hits("*.BAT"), (std::vector<std::string>{"-1:AUTOEXEC.BAT", dos + ":A.BAT", dos + ":B.BAT"}))
      << "the links' directory is searched once, where it lies";
  EXPECT_EQ(Hits("X.TXT"), std::vector<std::string>{});
  // NOTE.DOC now lies under WORK2, which was named after the tree was read and so has no node.
  EXPECT_EQ(Hits("*.DOC"), std::vector<std::string>{});
  EXPECT_EQ(Find("*.TXT", {kEscKey}), kCodeWait);
  const std::string full = "c:\\aaaaaaaa\\bbbbbbbb\\cccccccc\\dddddddd\\eeeeeeee\\ffffffff\\longname.txt";
  // The path has 69 characters: 3 for the drive, 6 times 9 for the directories and 12 for the
  // name. The row keeps 64 and ends in "longnam"; one more character would run over the window's
  // edge.
  EXPECT_TRUE(Shown(full.substr(0, 64)));
  EXPECT_FALSE(Shown(full.substr(0, 65)));
}

TEST_F(FindFilesTest, LongHostNamesMatchAndListUnderTheirShortNames) {
  MakeFile("DOS/Holiday Photo.jpeg");
  Open("C:\\");
  // A short name has at most three characters of extension, so this pattern can match only the
  // host's long name, while the hit carries the alias with its '~'.
  const std::vector<std::string> hits = Hits("*.jpeg");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NE(hits[0].find('~'), std::string::npos) << hits[0];
}

}  // namespace
}  // namespace zol::test
