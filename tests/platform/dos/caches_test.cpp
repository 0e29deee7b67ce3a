// What the layer remembers between calls must follow changes made behind its back.
#include <thread>

#include "dos_fixture.h"

namespace platform::testing {
namespace {

TEST_F(DosTest, RememberedNamesFollowChangesMadeByOthers) {
  Write(C("first long name.txt"), "1");
  AgeDirectory(C());
  std::string alias = Names("C:\\*.*", 0).at(0);
  EXPECT_EQ(Entry("C:\\" + alias).size, 1u);  // found through the remembered listing
  // Another program renames the file: the old alias must not find anything.
  fs::rename(C("first long name.txt"), C("second long name.txt"));
  DosDta dta{};
  EXPECT_EQ(DosFindFirst(("C:\\" + alias).c_str(), 0x37, &dta), kDosErrNoMoreFiles);
  std::string now = Names("C:\\*.*", 0).at(0);
  EXPECT_NE(now, alias);
  EXPECT_EQ(Entry("C:\\" + now).size, 1u);
  // A mixed-case name is found through the listing: a new spelling must be found.
  Write(C("Mixed.txt"), "22");
  AgeDirectory(C());
  EXPECT_EQ(Entry("C:\\MIXED.TXT").size, 2u);
  fs::rename(C("Mixed.txt"), C("miXed.txt"));
  EXPECT_EQ(Entry("C:\\MIXED.TXT").size, 2u);
  // A change through the layer itself is seen at once too.
  AgeDirectory(C());
  Names("C:\\*.*", 0);
  ASSERT_EQ(DosRename(("C:\\" + now).c_str(), "C:\\SHORT.TXT"), 0);
  EXPECT_EQ(DosFindFirst(("C:\\" + now).c_str(), 0x37, &dta), kDosErrNoMoreFiles);
  EXPECT_EQ(Entry("C:\\SHORT.TXT").size, 1u);
}

TEST_F(DosTest, RememberedAttributesFollowChangesMadeByOthers) {
  Write(C("A.TXT"), "x");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // old enough to be remembered
  EXPECT_EQ(Entry("C:\\A.TXT").attr, 0);
  EXPECT_EQ(Entry("C:\\A.TXT").attr, 0);
  SetDosAttrib(C("A.TXT"), "0x4");
  EXPECT_EQ(Entry("C:\\A.TXT").attr, kAttrSystem);
  EXPECT_EQ(NameSet("C:\\*.*", 0), std::set<std::string>{});
}

}  // namespace
}  // namespace platform::testing
