// Walks over a drive's directories: subdirectories only, named as the
// search names them, links reported and never walked through.
#include "dos_fixture.h"
#include "platform/dos/dos_walk.h"
#include "platform/dos/dos_walk_search.h"
#include "../../support/other_user.h"

#include <map>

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

// The names of the entries the walk search's pattern matches, in order.
std::vector<std::string> Matched(DosWalkSearch& search) {
  std::vector<std::string> out;
  for (size_t i = 0; i < search.Count(); ++i)
    if (search.Matches(i)) out.push_back(search.Name(i));
  return out;
}

TEST_F(DosTest, AWalkSearchMatchesNamesAsTheDirectorySearchDoes) {
  for (const char* f : {"AUTOEXEC.BAT", "README", "A.TXT", "ABC.C", "Photo Album.jpeg", "ア.TXT", "ヂ.TXT", "A"})
    Write(C(f), "x");
  fs::create_directories(C("DOS"));
  Write(C("DOS/SYS.BAT"), "x");
  DosWalkDir root;
  ASSERT_EQ(DosWalkStart("C:\\", &root), 0);
  DosWalkSearch search;
  ASSERT_EQ(search.Open(root), 0);
  // Fields cut to 8.3, case aside, a double-byte character whole (ヂ is ア's
  // lead byte with a lower-case letter for its trail byte), and patterns the
  // search refuses as names (two dots, a space) matching nothing.
  for (const char* pattern : {"*.BAT", "*.bat", "*", "A?C.*", "*.jpeg", "ア*.*", "*.*", "README", "DOS", "A.B.C",
                              "A *", "A"}) {
    const std::string sjis = Sj(pattern);
    search.SetPattern(sjis.c_str());
    std::vector<std::string> searched;
    DosDta dta{};
    for (int r = DosFindFirst(("C:\\" + sjis).c_str(), 0x37, &dta); r == 0; r = DosFindNext(&dta)) searched.push_back(dta.name);
    EXPECT_EQ(Matched(search), searched) << pattern;
  }
  EXPECT_EQ(search.SetPattern("ア*"), true);
  EXPECT_FALSE(search.SetPattern("DOS\\*.BAT")) << "a path is no name of an entry";
  EXPECT_EQ(Matched(search), std::vector<std::string>{});
}

TEST_P(DosKernelTest, AWalkSearchShowsWhatTheMaskAllowsAndWalksOnlyIntoDirectories) {
  for (const char* d : {"SRC/LIB", "a_very_long_directory_name"}) fs::create_directories(C(d));
  for (const char* f : {"PLAIN.TXT", ".dotfile", "SYSTEM.SYS", "Long File Name.text"}) Write(C(f), "x");
  SetDosAttrib(C("SYSTEM.SYS"), "0x4");
  ASSERT_EQ(symlink("SRC", C("TOSRC").c_str()), 0);
  DosWalkDir root;
  ASSERT_EQ(DosWalkStart("C:\\", &root), 0);
  DosWalkSearch search;
  ASSERT_EQ(search.Open(root), 0);
  std::map<std::string, size_t> at;
  for (size_t i = 0; i < search.Count(); ++i) at[search.Name(i)] = i;
  ASSERT_EQ(at.size(), 7u);
  for (uint8_t mask : {uint8_t(0x37), uint8_t(0x31)}) {
    for (const auto& [name, i] : at) {
      const bool hidden = search.LongName(i) == ".dotfile" || name == "SYSTEM.SYS";
      EXPECT_EQ(search.Shows(i, mask), mask == 0x37 || !hidden) << name << " with mask " << int(mask);
    }
  }
  EXPECT_EQ(search.LongName(at["PLAIN.TXT"]), "");
  std::string longName;
  for (const auto& [name, i] : at)
    if (search.LongName(i) == "Long File Name.text") longName = name;
  EXPECT_NE(longName.find('~'), std::string::npos) << "behind its alias";

  // Into a directory by its 8.3 name, in any case; never into a file or through a link.
  DosWalkDir src;
  EXPECT_EQ(search.Subdir("src", &src), 0);
  for (const char* name : {"PLAIN.TXT", "TOSRC", "NOSUCH"}) EXPECT_EQ(search.Subdir(name, &src), kDosErrPathNotFound) << name;
  ASSERT_EQ(search.Subdir("SRC", &src), 0);
  ASSERT_EQ(search.Open(src), 0);
  ASSERT_EQ(search.Count(), 1u);
  EXPECT_STREQ(search.Name(0), "LIB");
  // A directory swapped for a link is not listed through it.
  fs::rename(C("SRC"), C("SRC2"));
  ASSERT_EQ(symlink("SRC2", C("SRC").c_str()), 0);
  EXPECT_EQ(search.Open(src), kDosErrPathNotFound);
  EXPECT_EQ(search.Count(), 0u);
}

// Names that may be read but not looked at show nothing; a directory that
// may not be read is refused (for a user without root: 000, 111, 444).
TEST_F(DosTest, AWalkSearchOfADirectoryThatMayNotBeSearchedShowsNothing) {
  MakeDirsOfModes();
  DosWalkDir root;
  ASSERT_EQ(DosWalkStart("C:\\", &root), 0);  // the root is held open from here on
  const auto check = [&root] {
    std::string faults;
    DosWalkSearch search;
    if (search.Open(root) != 0) return std::string("the root was refused");
    std::map<std::string, DosWalkDir> dirs;
    for (const char* d : {"D000", "D111", "D444"})
      if (search.Subdir(d, &dirs[d]) != 0) faults += std::string(d) + " is no directory; ";
    for (const char* d : {"D000", "D111"})
      if (search.Open(dirs[d]) != kDosErrAccessDenied) faults += std::string(d) + " was not refused; ";
    if (search.Open(dirs["D444"]) != 0 || search.Count() != 1) faults += "D444 was not listed; ";
    else if (search.Shows(0, 0x37)) faults += "an entry of D444 was shown; ";
    return faults;
  };
  ZOL_EXPECT_AS_USER_WITHOUT_ROOT(check);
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

  // The stamp of an open file is that file's, even once another has taken its name.
  ASSERT_EQ(DosOpen("C:\\__TREE__.ZOL", kOpenRead, &h), 0);
  int64_t held = 0;
  ASSERT_EQ(DosHandleStamp(h, &held), 0);
  EXPECT_EQ(held, before);
  std::string host;
  ASSERT_EQ(DosWorkFileHostPath(2, "__TREE__.ZOL", &host), 0);
  Write(host + ".new", "another");
  fs::rename(host + ".new", host);
  ASSERT_EQ(DosHandleStamp(h, &held), 0);
  EXPECT_EQ(held, before);
  DosClose(h);
  EXPECT_EQ(DosHandleStamp(h, &held), kDosErrInvalidHandle);
}

}  // namespace
}  // namespace platform::testing
