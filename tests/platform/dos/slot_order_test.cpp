// The directory order the machine keeps: searches list a directory in slot
// order, an arrival takes the first free slot, names made by other programs
// come after, and the order outlives the process that made it.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "dos_fixture.h"

namespace platform::testing {
namespace {

class SlotOrderTest : public DosTest {
 protected:
  static void Create(const char* name) {
    uint16_t h = 0;
    ASSERT_EQ(DosCreate(name, 0, &h), 0) << name;
    ASSERT_EQ(DosClose(h), 0);
  }
  static std::vector<std::string> Listed() { return Names("C:\\ORDER\\*.*", 0x37); }
  void SetUp() override {
    DosTest::SetUp();
    fs::create_directories(C("ORDER"));
    ASSERT_EQ(DosChangeDir("C:\\ORDER"), 0);
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) Create(n);
  }
  using Names_ = std::vector<std::string>;
  // What another process of the machine lists there, as this one left the order.
  static bool ListedElsewhereAs(const Names_& want) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      DosResetProcess();
      _exit(Listed() == want ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  fs::path OrderFile() const { return *fs::directory_iterator(fs::path(base_) / "cache/zol/slots"); }
};

TEST_F(SlotOrderTest, ArrivalsTakeTheFirstFreeSlotRemovalsFreeTheirs) {
  EXPECT_EQ(Listed(), (Names_{".", "..", "A.TXT", "B.TXT", "C.TXT", "D.TXT"}));
  ASSERT_EQ(DosDelete("B.TXT"), 0);
  ASSERT_EQ(DosDelete("A.TXT"), 0);
  Create("E.TXT");  // the first free slot: A's
  Create("F.TXT");  // then B's
  Create("G.TXT");  // then after the last
  EXPECT_EQ(Listed(), (Names_{".", "..", "E.TXT", "F.TXT", "C.TXT", "D.TXT", "G.TXT"}));
  // A rename in place keeps the slot.
  ASSERT_EQ(DosRename("C.TXT", "Z.TXT"), 0);
  EXPECT_EQ(Listed(), (Names_{".", "..", "E.TXT", "F.TXT", "Z.TXT", "D.TXT", "G.TXT"}));
}

TEST_F(SlotOrderTest, MovesOutAndBackRewriteTheOrder) {
  fs::create_directories(C("WORK"));
  for (const char* n : {"D.TXT", "B.TXT", "C.TXT", "A.TXT"})
    ASSERT_EQ(DosRename(n, (std::string("C:\\WORK\\") + n).c_str()), 0);
  for (const char* n : {"D.TXT", "B.TXT", "C.TXT", "A.TXT"})
    ASSERT_EQ(DosRename((std::string("C:\\WORK\\") + n).c_str(), n), 0);
  EXPECT_EQ(Listed(), (Names_{".", "..", "D.TXT", "B.TXT", "C.TXT", "A.TXT"}));
}

TEST_F(SlotOrderTest, NamesOfOtherProgramsComeAfterAndRemovalsThereAreNoticed) {
  ASSERT_EQ(DosDelete("A.TXT"), 0);
  Write(C("ORDER/0OTHER.TXT"), "x");  // another program's: not in any slot
  fs::remove(C("ORDER/C.TXT"));        // another program's removal
  Create("E.TXT");
  const Names_ listed = Listed();
  EXPECT_EQ(Names_(listed.begin(), listed.begin() + 5), (Names_{".", "..", "E.TXT", "B.TXT", "D.TXT"}));
  EXPECT_EQ(listed.back(), "0OTHER.TXT");
}

TEST_F(SlotOrderTest, TheOrderOutlivesTheProcessAndListingAloneWritesNothing) {
  ASSERT_EQ(DosDelete("A.TXT"), 0);
  Create("E.TXT");
  const auto slots = fs::path(base_) / "cache/zol/slots";
  ASSERT_TRUE(fs::exists(slots));
  const auto before = fs::last_write_time(*fs::directory_iterator(slots));
  // Another process of the machine lists the directory as this one left it.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    DosResetProcess();
    const Names_ want{".", "..", "E.TXT", "B.TXT", "C.TXT", "D.TXT"};
    _exit(Names("C:\\ORDER\\*.*", 0x37) == want ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < 3; ++i) Listed();
  EXPECT_EQ(fs::last_write_time(*fs::directory_iterator(slots)), before);
}

// Hundreds of changes, the file written whole again now and then between
// them, and a record cut short by a crash: the order read afresh is the one
// this process keeps.
TEST_F(SlotOrderTest, ManyChangesAndACutRecordKeepTheOrder) {
  char name[16];
  Names_ want{".", "..", "A.TXT", "B.TXT", "C.TXT", "D.TXT"};
  for (int i = 0; i < 150; ++i) {
    std::snprintf(name, sizeof name, "N%03d.TXT", i);
    Create(name);
    want.push_back(name);
  }
  for (int i = 0; i < 150; i += 2) {
    std::snprintf(name, sizeof name, "N%03d.TXT", i);
    ASSERT_EQ(DosDelete(name), 0);
  }
  for (int i = 0; i < 75; ++i) {  // each into the slot of N(2i)
    std::snprintf(name, sizeof name, "M%03d.TXT", i);
    Create(name);
    want[size_t(6 + 2 * i)] = name;
  }
  EXPECT_EQ(Listed(), want);
  EXPECT_TRUE(ListedElsewhereAs(want));
  // A crash in the middle of a record leaves it without its end.
  {
    std::ofstream out(OrderFile(), std::ios::binary | std::ios::app);
    out << "/+M075.T";
  }
  ASSERT_EQ(DosDelete("N001.TXT"), 0);
  Create("X.TXT");
  want[7] = "X.TXT";
  EXPECT_EQ(Listed(), want);
  EXPECT_TRUE(ListedElsewhereAs(want));
}

}  // namespace
}  // namespace platform::testing
