// Walks over a drive's directories: subdirectories only, named as the
// search names them, links reported and never walked through.
#include "dos_fixture.h"
#include "platform/dos/dos_walk.h"

namespace platform::testing {
namespace {

std::vector<DosSubdir> List(const DosWalkDir& dir, int expect = 0) {
  std::vector<DosSubdir> out;
  DosDirFacts facts;
  EXPECT_EQ(DosWalkList(dir, &out, &facts), expect) << dir.where;
  return out;
}

TEST_P(DosKernelTest, AWalkListsSubdirectoriesAsTheSearchNamesThem) {
  for (const char* d : {"SRC/LIB", ".hidden", "a_very_long_directory_name", "Mixed"}) fs::create_directories(C(d));
  for (const char* f : {"FILE.TXT", "SRC/MAIN.C", "another long file name.txt"}) Write(C(f), "x");
  ASSERT_EQ(symlink("SRC", C("TOSRC").c_str()), 0);
  ASSERT_EQ(symlink("FILE.TXT", C("FLINK").c_str()), 0);
  ASSERT_EQ(symlink("MISSING", C("BROKEN").c_str()), 0);
  ASSERT_EQ(symlink("/tmp", C("OUT").c_str()), 0);

  DosWalkDir root;
  ASSERT_EQ(DosWalkStart("C:\\", &root), 0);
  std::set<std::string> names, hidden, links;
  std::vector<DosSubdir> kids = List(root);
  for (const DosSubdir& s : kids) {
    names.insert(s.name);
    if (s.hidden) hidden.insert(s.name);
    if (s.link) links.insert(s.name);
  }
  std::set<std::string> searched;
  DosDta dta{};
  for (int r = DosFindFirst("C:\\*.*", 0x37, &dta); r == 0; r = DosFindNext(&dta))
    if (dta.attr & kAttrDirectory) searched.insert(dta.name);
  EXPECT_EQ(names, searched) << "the names a search shows, aliases included";
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(hidden.size(), 1u);
  EXPECT_EQ(links, (std::set<std::string>{"TOSRC"}));

  // Each one is listed again from where the walk found it.
  for (const DosSubdir& s : kids) {
    if (std::string(s.name) != "SRC") continue;
    std::vector<DosSubdir> below = List(s.dir);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_STREQ(below[0].name, "LIB");
    // A directory swapped for a link is not walked through, even to the same place.
    fs::rename(C("SRC"), C("SRC2"));
    ASSERT_EQ(symlink("SRC2", C("SRC").c_str()), 0);
    List(s.dir, kDosErrPathNotFound);
    List(below[0].dir, kDosErrPathNotFound);
  }
  DosWalkDir through;
  EXPECT_EQ(DosWalkStart("C:\\TOSRC", &through), kDosErrPathNotFound) << "entered, never walked from";
  EXPECT_EQ(DosWalkStart("C:\\NOSUCH", &through), kDosErrPathNotFound);
}

TEST_F(DosTest, AChangeStampMovesWithEntriesMadeAndIsAReferenceForWorkFiles) {
  fs::create_directories(C("DIR"));
  DosWalkDir dir;
  ASSERT_EQ(DosWalkStart("C:\\DIR", &dir), 0);
  const int64_t before = DosStampNow();
  int64_t stamp = 0;
  Write(C("DIR/NEW.TXT"), "x");
  ASSERT_EQ(DosWalkChangeStamp(dir, &stamp), 0);
  EXPECT_GE(stamp, before) << "a change made after a stamp is never earlier than it";

  uint16_t h;
  ASSERT_EQ(DosCreate("C:\\__TREE__.ZOL", 0, &h), 0);
  DosClose(h);
  ASSERT_EQ(DosSetFileStamp("C:\\__TREE__.ZOL", before), 0);
  int64_t kept = 0;
  ASSERT_EQ(DosFileStamp("C:\\__TREE__.ZOL", &kept), 0);
  EXPECT_EQ(kept, before);
  EXPECT_EQ(DosFileStamp("C:\\NOSUCH.TXT", &kept), kDosErrFileNotFound);
}

}  // namespace
}  // namespace platform::testing
