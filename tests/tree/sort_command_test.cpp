// The Sort command: the dialog's fields and choices, permanent keys, and the
// order written into the directory with no file stranded on a failure.
#include "tree/sort_command.h"

#include <atomic>
#include <thread>
#include <sys/inotify.h>

#include "../fileops/command_fixture.h"
#include "common/configblock.h"
#include "tree/sort.h"

namespace zol::test {
namespace {

uint16_t CharKey(char c) {
  uint8_t key = 0;
  bool shifted = false;
  platform::KeyOfChar(uint8_t(c), &key, &shifted);
  return Key(key, uint8_t(c));
}

// The dialog's keys: each key field set to its index (whatever it showed:
// C empties it and steps on, UP comes back), then the kind and write
// choices (which open at their first), then RETURN.
std::vector<uint16_t> DialogKeys(std::array<int, 4> fields, int permanent, int write) {
  std::vector<uint16_t> k;
  for (int v : fields) {
    k.push_back(CharKey('c'));
    k.push_back(kUpKey);
    k.insert(k.end(), size_t(v), kRightKey);
    k.push_back(kDownKey);
  }
  for (int v : {permanent, write}) {
    k.insert(k.end(), size_t(v), kRightKey);
    k.push_back(kDownKey);
  }
  k.push_back(kReturnKey);
  return k;
}

constexpr int kNameUp = 1, kSizeUp = 3, kSizeDown = 8;

class SortCommandTest : public FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    std::memset(Cfg().SortKey, 0, 4);
  }
  // The command with the dialog answered; the screen is noted before every key.
  uint8_t Sort(std::vector<uint16_t> keys) {
    WaitedKeys feed(std::move(keys));
    feed.beforeKey = [this] {
      for (int y = 0; y < 25; ++y) seen_ += RowText(y) + "\n";
    };
    const uint8_t code = SortCommand(pane_);
    for (int y = 0; y < 25; ++y) seen_ += RowText(y) + "\n";
    return code;
  }
  bool Told(const char* utf8) const { return seen_.find(Sj(utf8)) != std::string::npos; }
  static std::vector<int> Keys() { return {Cfg().SortKey, Cfg().SortKey + 4}; }
  std::vector<std::string> HostFiles(const std::string& rel = "") const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(drive_ / rel)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string seen_;
};

TEST(SortFieldIndex, KeyBytesAndIndicesMapBothWays) {
  for (uint8_t i = 0; i <= 10; ++i) EXPECT_EQ(SortFieldIndex(SortKeyOfIndex(i)), i);
  EXPECT_EQ(SortKeyOfIndex(8), kSortSize | kSortDescending);
  EXPECT_EQ(SortKeyOfIndex(5), kSortTime);
  // Kinds the comparison does not know preset an empty field, not index 11.
  for (uint8_t b : {uint8_t(0x06), uint8_t(0x86), uint8_t(0x7F), uint8_t(0x80)}) EXPECT_EQ(SortFieldIndex(b), 0) << int(b);
}

TEST_F(SortCommandTest, KeysGapsClosedPermanentFromTheThirdFieldOnly) {
  MakeFile("B.TXT", 10);
  MakeFile("A.DOC", 5);
  MakeFile("A.TXT", 7);
  Open("C:\\");
  // Temporary: the list sorted, the current keys untouched.
  EXPECT_EQ(Sort(DialogKeys({kNameUp, 0, kSizeDown, 0}, 0, 0)), kCodeRedraw);
  EXPECT_EQ(ListOrder(g_FileList.listHead), (std::vector<std::string>{"A.TXT", "A.DOC", "B.TXT"}));
  EXPECT_EQ(Keys(), std::vector<int>(4, 0));
  // Permanent with only the third field: that key goes first, the rest 0.
  EXPECT_EQ(Sort(DialogKeys({0, 0, kSizeDown, 0}, 1, 0)), kCodeRedraw);
  EXPECT_EQ(Keys(), (std::vector<int>{kSortSize | kSortDescending, 0, 0, 0}));
  EXPECT_EQ(ListOrder(g_FileList.listHead), (std::vector<std::string>{"B.TXT", "A.TXT", "A.DOC"}));
}

TEST_F(SortCommandTest, FieldsRememberTheirChoiceAndEscChangesNothing) {
  MakeFile("X.TXT", 1);
  MakeFile("Y.TXT", 2);
  Open("C:\\");
  ASSERT_EQ(Sort(DialogKeys({kSizeDown, kNameUp, 0, 0}, 0, 0)), kCodeRedraw);
  const int16_t head = g_FileList.listHead;
  // RETURN at once: the fields still hold the last choice.
  EXPECT_EQ(Sort({kReturnKey}), kCodeRedraw);
  EXPECT_EQ(ListOrder(g_FileList.listHead), (std::vector<std::string>{"Y.TXT", "X.TXT"}));
  EXPECT_EQ(Sort({kEscKey}), kCodeWait);
  EXPECT_EQ(g_FileList.listHead, head);
}

TEST_F(SortCommandTest, AllFieldsEmptyRestoreTheListedOrderAndWriteNothing) {
  MakeFile("X.TXT", 1);
  MakeFile("Y.TXT", 2);
  Open("C:\\");
  const std::vector<std::string> listed = ListOrder(g_FileList.listHead);
  ASSERT_EQ(Sort(DialogKeys({kSizeDown, 0, 0, 0}, 0, 0)), kCodeRedraw);
  ASSERT_EQ(Sort(DialogKeys({0, 0, 0, 0}, 0, 1)), kCodeRedraw);
  EXPECT_EQ(ListOrder(g_FileList.listHead), listed);
  EXPECT_FALSE(Exists("__SORT__.ZOL"));
}

TEST_F(SortCommandTest, OneFileChangesNothingAndKeepsNoPermanentChoice) {
  MakeFile("ONLY.TXT", 1);
  Open("C:\\");
  EXPECT_EQ(Sort(DialogKeys({kSizeDown, 0, 0, 0}, 1, 1)), kCodeWait);
  EXPECT_EQ(Cfg().SortKey[0], 0);
  EXPECT_FALSE(Exists("__SORT__.ZOL"));
}

TEST_F(SortCommandTest, WriteMovesEveryFileOutAndBackAndLeavesNoWorkDirectory) {
  MakeDir("SUB");
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) MakeFile(std::string("SUB/") + n, 3);
  Open("C:\\SUB");
  pane_ = kFilePane;
  MakeDir("SUB/DIR");
  Open("C:\\SUB");
  constexpr int kNameDown = 6;
  ASSERT_EQ(Sort(DialogKeys({kNameDown, 0, 0, 0}, 0, 1)), kCodeRedraw);
  EXPECT_EQ(HostFiles("SUB"), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "DIR"}));
  EXPECT_FALSE(Exists("__SORT__.ZOL"));
  EXPECT_EQ(seen_.find(Sj("中止")), std::string::npos);
  // The next listing, unsorted, shows the files in the order written.
  std::vector<std::string> listed;
  platform::DosDta dta{};
  for (int r = platform::DosFindFirst("C:\\SUB\\*.TXT", 0x37, &dta); r == 0; r = platform::DosFindNext(&dta))
    listed.push_back(dta.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"C.TXT", "B.TXT", "A.TXT"}));
}

TEST_F(SortCommandTest, AWorkDirectoryHoldingFilesIsNeverUsed) {
  MakeFile("A.TXT", 1);
  MakeFile("B.TXT", 2);
  MakeDir("__SORT__.ZOL");
  MakeFile("__SORT__.ZOL/A.TXT", 9);  // left by an earlier failure
  Open("C:\\");
  ASSERT_EQ(Sort(DialogKeys({kNameUp, 0, 0, 0}, 0, 1)), kCodeRedraw);
  EXPECT_TRUE(Told("\\__SORT__.ZOLにファイルがあります。書き込みを中止します。"));
  EXPECT_EQ(fs::file_size(drive_ / "__SORT__.ZOL/A.TXT"), 9u);
  EXPECT_EQ(fs::file_size(drive_ / "A.TXT"), 1u);
}

TEST_F(SortCommandTest, AMoveOutThatFailsOnAReadOnlyDriveMovesNothing) {
  MakeDir("RO/__SORT__.ZOL");
  MakeFile("RO/A.TXT", 1);
  MakeFile("RO/B.TXT", 2);
  UseReadOnlyDrive("RO");
  Open("D:\\");
  ASSERT_EQ(Sort(DialogKeys({kSizeDown, 0, 0, 0}, 0, 1)), kCodeRedraw);
  EXPECT_TRUE(Told("ファイルを移動できません。並べ替えの書き込みを中止しました。"));
  EXPECT_EQ(HostFiles("RO"), (std::vector<std::string>{"A.TXT", "B.TXT", "__SORT__.ZOL"}));
  EXPECT_TRUE(fs::is_empty(drive_ / "RO/__SORT__.ZOL"));
}

TEST_F(SortCommandTest, AMoveOutThatFailsHalfwayBringsBackWhatWent) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) MakeFile(n, 1);
  Open("C:\\");
  fs::remove(drive_ / "C.TXT");  // gone behind the list's back: its move fails
  ASSERT_EQ(Sort(DialogKeys({kNameUp, 0, 0, 0}, 0, 1)), kCodeRedraw);
  EXPECT_TRUE(Told("ファイルを移動できません。並べ替えの書き込みを中止しました。"));
  EXPECT_EQ(HostFiles(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST_F(SortCommandTest, AMoveBackBlockedByANameTakenMeanwhileIsToldAndTheFileKept) {
  // Many files, so that the first one out is long in the work directory
  // before it comes back; another program takes its name meanwhile.
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "F%04d.TXT", i);
    names.push_back(n);
    MakeFile(n, 1);
  }
  Open("C:\\");
  const int in = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(in, 0);
  fs::create_directory(drive_ / "__SORT__.ZOL");
  ASSERT_GE(inotify_add_watch(in, (drive_ / "__SORT__.ZOL").c_str(), IN_MOVED_TO), 0);
  std::atomic<bool> taken{false};
  std::thread other([&] {
    alignas(inotify_event) char buf[4096];
    if (read(in, buf, sizeof buf) <= 0) return;
    const int fd = open((drive_ / "F0000.TXT").c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
      taken = write(fd, "other", 5) == 5;
      close(fd);
    }
  });
  ASSERT_EQ(Sort(DialogKeys({kNameUp, 0, 0, 0}, 0, 1)), kCodeRedraw);
  other.join();
  close(in);
  if (!taken) GTEST_SKIP() << "the name came back before the other program could take it";
  EXPECT_TRUE(Told("\\__SORT__.ZOLに残ったファイル： F0000.TXT"));
  EXPECT_EQ(fs::file_size(drive_ / "__SORT__.ZOL/F0000.TXT"), 1u);
  EXPECT_EQ(fs::file_size(drive_ / "F0000.TXT"), 5u);
  EXPECT_TRUE(Exists("F0399.TXT"));
}

}  // namespace
}  // namespace zol::test
