// Find first / find next: wildcards, attribute masks, "." and "..", labels, large directories.
#include "dos_fixture.h"
#include "../../support/other_user.h"
#include "platform/dos/stat_many.h"

#include <chrono>
#include <thread>

namespace platform::testing {
namespace {

using Set = std::set<std::string>;

TEST_F(DosTest, WildcardsMatchNameAndExtensionSeparately) {
  for (const char* n : {"README", "A.TXT", "AB.TXT", "ABC.DOC", "X.T", "ABCDEFGH.TXT", "B.TX"}) Write(C(n), "x");
  struct Case { const char* pattern; Set want; } cases[] = {
      {"*.*", {"README", "A.TXT", "AB.TXT", "ABC.DOC", "X.T", "ABCDEFGH.TXT", "B.TX"}},
      {"*.TXT", {"A.TXT", "AB.TXT", "ABCDEFGH.TXT"}},
      {"*.txt", {"A.TXT", "AB.TXT", "ABCDEFGH.TXT"}},
      {"*", {"README"}},
      {"*.", {"README"}},
      {"?.TXT", {"A.TXT"}},
      {"A?.TXT", {"A.TXT", "AB.TXT"}},         // '?' also matches the end of the field
      {"A*.*", {"A.TXT", "AB.TXT", "ABC.DOC", "ABCDEFGH.TXT"}},
      {"A*Z.TXT", {"A.TXT", "AB.TXT", "ABCDEFGH.TXT"}},  // after '*' the field is done
      {"*.T?", {"X.T", "B.TX"}},
      {"????????.???", {"README", "A.TXT", "AB.TXT", "ABC.DOC", "X.T", "ABCDEFGH.TXT", "B.TX"}},
      {"README", {"README"}},
      {"NOSUCH.*", {}},
      {"ABCDEFGHIJ.TXT", {"ABCDEFGH.TXT"}},     // cut to 8.3 as MS-DOS does
  };
  for (auto& c : cases) EXPECT_EQ(NameSet(std::string("C:\\") + c.pattern, 0), c.want) << c.pattern;
}

TEST_F(DosTest, AttributeMaskSelectsHiddenSystemAndDirectories) {
  Write(C("PLAIN.TXT"), "x");
  Write(C("RO.TXT"), "x");
  chmod(C("RO.TXT").c_str(), 0444);
  Write(C("ARC.TXT"), "x");
  SetDosAttrib(C("ARC.TXT"), "0x20");
  Write(C("HID.TXT"), "x");
  SetDosAttrib(C("HID.TXT"), "0x2");
  Write(C("SYS.TXT"), "x");
  SetDosAttrib(C("SYS.TXT"), "0x4");
  Write(C(".dotfile"), "x");
  fs::create_directories(C("DIR"));
  fs::create_directories(C("HIDDIR"));
  SetDosAttrib(C("HIDDIR"), "0x2");
  const Set always = {"PLAIN.TXT", "RO.TXT", "ARC.TXT"};
  auto with = [&](Set s, std::initializer_list<std::string> more) {
    for (auto& m : more) s.insert(m);
    return s;
  };
  std::string dotalias;
  for (auto& n : Names("C:\\*.*", 0x02))
    if (n.find('~') != std::string::npos) dotalias = n;
  ASSERT_FALSE(dotalias.empty());
  struct Case { uint8_t mask; Set want; } cases[] = {
      {0x00, always},
      {0x01, always},
      {0x20, always},
      {0x02, with(always, {"HID.TXT", dotalias})},
      {0x04, with(always, {"SYS.TXT"})},
      {0x06, with(always, {"HID.TXT", dotalias, "SYS.TXT"})},
      {0x10, with(always, {"DIR"})},
      {0x31, with(always, {"DIR"})},
      {0x37, with(always, {"HID.TXT", dotalias, "SYS.TXT", "DIR", "HIDDIR"})},
      {0x3F, with(always, {"HID.TXT", dotalias, "SYS.TXT", "DIR", "HIDDIR"})},
  };
  for (auto& c : cases) EXPECT_EQ(NameSet("C:\\*.*", c.mask), c.want) << std::hex << int(c.mask);
  EXPECT_EQ(Entry("C:\\RO.TXT").attr, kAttrReadOnly);
  EXPECT_EQ(Entry("C:\\HID.TXT").attr, kAttrHidden);
  EXPECT_EQ(Entry("C:\\" + dotalias).attr, kAttrHidden);
  EXPECT_EQ(Entry("C:\\DIR").attr, kAttrDirectory);
  // A single name follows the same rules.
  DosDta dta{};
  EXPECT_EQ(DosFindFirst("C:\\SYS.TXT", 0x00, &dta), kDosErrNoMoreFiles);
  EXPECT_EQ(DosFindFirst("C:\\DIR", 0x00, &dta), kDosErrNoMoreFiles);
}

TEST_F(DosTest, VolumeLabelOnlyInALabelSearchOfTheRoot) {
  DriveConfig c;
  c.host_root = C();
  c.label = "MYDISKLABEL";
  ASSERT_EQ(DosMapDrive(4, c), 0);  // E:
  Write(C("FILE.TXT"), "x");
  fs::create_directories(C("SUB"));
  DosDta dta{};
  ASSERT_EQ(DosFindFirst("E:\\*.*", kAttrVolume, &dta), 0);
  EXPECT_STREQ(dta.name, "MYDISKLA.BEL");
  EXPECT_EQ(dta.attr, kAttrVolume);
  EXPECT_EQ(DosFindNext(&dta), kDosErrNoMoreFiles);
  EXPECT_EQ(NameSet("E:\\*.*", 0x3F), (Set{"FILE.TXT", "SUB"}));
  EXPECT_EQ(DosFindFirst("E:\\SUB\\*.*", kAttrVolume, &dta), kDosErrNoMoreFiles);
  EXPECT_EQ(DosFindFirst("C:\\*.*", kAttrVolume, &dta), kDosErrNoMoreFiles);  // no label
  char label[13];
  ASSERT_EQ(DosGetVolumeLabel(4, label), 0);
  EXPECT_STREQ(label, "MYDISKLA.BEL");
}

TEST_F(DosTest, DotEntriesComeFirstInSubdirectoriesOnly) {
  fs::create_directories(C("SUB/INNER"));
  Write(C("SUB/F.TXT"), "x");
  std::vector<std::string> sub = Names("C:\\SUB\\*.*", 0x10);
  ASSERT_EQ(sub.size(), 4u);
  EXPECT_EQ(sub[0], ".");
  EXPECT_EQ(sub[1], "..");
  EXPECT_EQ(Entry("C:\\SUB\\*.*", 0x10).attr, kAttrDirectory);
  EXPECT_EQ(NameSet("C:\\SUB\\*.*", 0x00), Set{"F.TXT"});  // not without 10h
  EXPECT_EQ(NameSet("C:\\*.*", 0x10), Set{"SUB"});       // never in the root
}

// Each listing converts its files' times in the zone of the moment: one
// read after TZ changed shows the new zone's times, also for a day the
// listing before converted many times.
TEST_F(DosTest, AListingShowsTheTimesOfTheZoneItIsReadIn) {
  struct ZoneGuard {
    ~ZoneGuard() {
      unsetenv("TZ");
      tzset();
    }
  } guard;
  const time_t afternoon = 1709301600;  // 2024-03-01 14:00:00 UTC
  for (int i = 0; i < 6; ++i) {
    const std::string name = "F" + std::to_string(i) + ".TXT";
    Write(C(name), "x");
    struct timespec ts[2] = {{0, UTIME_OMIT}, {afternoon + 2 * i, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, C(name).c_str(), ts, 0), 0);
  }
  struct Case { const char* tz; uint16_t date, hour; } cases[] = {
      {"UTC0", uint16_t((44 << 9) | (3 << 5) | 1), 14},
      {"JST-9", uint16_t((44 << 9) | (3 << 5) | 1), 23},
      {"EST5", uint16_t((44 << 9) | (3 << 5) | 1), 9},
      {"NZST-13", uint16_t((44 << 9) | (3 << 5) | 2), 3},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    DosDta dta;
    int seen = 0;
    for (int r = DosFindFirst("C:\\*.*", 0, &dta); r == 0; r = DosFindNext(&dta)) {
      const int i = dta.name[1] - '0';
      EXPECT_EQ(dta.date, c.date) << c.tz << " " << dta.name;
      EXPECT_EQ(dta.time, uint16_t((c.hour << 11) | i)) << c.tz << " " << dta.name;
      ++seen;
    }
    EXPECT_EQ(seen, 6) << c.tz;
  }
}

TEST_F(DosTest, SearchFieldsAndTheEndOfTheSearch) {
  Write(C("DATA.BIN"), std::string(1234, 'x'));
  struct timespec ts[2] = {{0, UTIME_OMIT}, {0, 0}};
  struct tm tm{};
  tm.tm_year = 2001 - 1900; tm.tm_mon = 5; tm.tm_mday = 17; tm.tm_hour = 13; tm.tm_min = 45; tm.tm_sec = 31;
  tm.tm_isdst = -1;
  ts[1].tv_sec = mktime(&tm);
  utimensat(AT_FDCWD, C("DATA.BIN").c_str(), ts, 0);
  DosDta dta = Entry("C:\\DATA.BIN");
  EXPECT_EQ(dta.size, 1234u);
  EXPECT_EQ(DosDtaFullSize(&dta), 1234u);
  EXPECT_EQ(dta.date, uint16_t((21 << 9) | (6 << 5) | 17));
  EXPECT_EQ(dta.time, uint16_t((13 << 11) | (45 << 5) | 15));  // 31 s in 2-second steps
  EXPECT_EQ(DosFindNext(&dta), kDosErrNoMoreFiles);
  EXPECT_EQ(DosFindNext(&dta), kDosErrNoMoreFiles);
  // Sizes are 32-bit: 4 GiB and more show as FFFFFFFFh (a sparse file costs
  // nothing); the real size comes beside it, in a copy of the DTA too.
  { std::ofstream(C("HUGE.BIN")); }
  ASSERT_EQ(truncate(C("HUGE.BIN").c_str(), (off_t(5) << 30)), 0);
  const DosDta huge = Entry("C:\\HUGE.BIN");
  EXPECT_EQ(huge.size, 0xFFFFFFFFu);
  EXPECT_EQ(DosDtaFullSize(&huge), uint64_t(5) << 30);
  ASSERT_EQ(DosFindFirst("C:\\*.BIN", 0x37, &dta), 0);
  do {
    EXPECT_EQ(DosDtaFullSize(&dta), std::string(dta.name) == "HUGE.BIN" ? uint64_t(5) << 30 : 1234u) << dta.name;
  } while (DosFindNext(&dta) == 0);
  EXPECT_EQ(DosFindFirst("C:\\NOSUCH\\*.*", 0, &dta), kDosErrPathNotFound);
  EXPECT_EQ(DosFindFirst("C:\\", 0x37, &dta), kDosErrNoMoreFiles);
  EXPECT_EQ(DosFindFirst("", 0x37, &dta), kDosErrNoMoreFiles);  // an empty pattern finds nothing
  EXPECT_EQ(DosFindFirst("Q:\\*.*", 0x37, &dta), kDosErrPathNotFound);
}

// A directory that is there but may not be listed is no empty directory:
// the search says access denied (mode 000; for a user without root also 111,
// which can be entered, and 444, whose names show but cannot be looked at).
TEST_F(DosTest, ADirectoryThatMayNotBeListedIsRefusedNotEmpty) {
  MakeDirsOfModes();
  fs::create_directories(C("OPEN"));
  Write(C("OPEN/F.TXT"), "x");
  DosDta dta{};
  ASSERT_EQ(DosFindFirst("C:\\OPEN\\*.*", 0x37, &dta), 0);  // the root is held open from here on
  ZOL_EXPECT_AS_USER_WITHOUT_ROOT([] {
    std::string faults;
    DosDta d{};
    for (const char* dir : {"C:\\D000", "C:\\D111", "C:\\D444"}) {
      const int r = DosFindFirst((std::string(dir) + "\\*.*").c_str(), 0x37, &d);
      if (r != kDosErrAccessDenied) faults += std::string(dir) + " gave " + std::to_string(r) + "; ";
    }
    if (DosChangeDir("C:\\D111") != 0) faults += "D111 cannot be entered; ";
    if (DosFindFirst("C:\\OPEN\\*.TXT", 0x37, &d) != 0 || std::string(d.name) != "F.TXT") faults += "OPEN lists no F.TXT; ";
    if (DosFindFirst("C:\\NOSUCH\\*.*", 0x37, &d) != kDosErrPathNotFound) faults += "a missing directory is not 3; ";
    return faults;
  });
}

TEST_F(DosTest, NestedSearchesAndDeletingWhileSearching) {
  for (int i = 0; i < 5; ++i) {
    fs::create_directories(C("D" + std::to_string(i)));
    for (int j = 0; j < 3; ++j) Write(C("D" + std::to_string(i) + "/F" + std::to_string(j)), "x");
  }
  int files = 0;
  DosDta outer{};
  for (int r = DosFindFirst("C:\\*.*", 0x10, &outer); r == 0; r = DosFindNext(&outer)) {
    DosDta inner{};
    std::string dir = std::string("C:\\") + outer.name + "\\";
    for (int q = DosFindFirst((dir + "*.*").c_str(), 0, &inner); q == 0; q = DosFindNext(&inner)) {
      ASSERT_EQ(DosDelete((dir + inner.name).c_str()), 0);
      ++files;
    }
  }
  EXPECT_EQ(files, 15);
  // A copy of a DTA goes on with the search; starting another search in the copy leaves the first alone.
  DosDta first{};
  ASSERT_EQ(DosFindFirst("C:\\*.*", 0x10, &first), 0);
  DosDta copy = first;
  ASSERT_EQ(DosFindNext(&copy), 0);
  ASSERT_EQ(DosFindFirst("C:\\D0\\*.*", 0x10, &copy), 0);
  int rest = 0;
  while (DosFindNext(&first) == 0) ++rest;
  EXPECT_EQ(rest, 4);
  EXPECT_EQ(NameSet("C:\\D0\\*.*", 0x07), Set{});
}

// "F17.DAT" (built with snprintf: GCC 12 misreads "F" + std::string at -O3).
std::string Numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%d.DAT", i);
  return name;
}

TEST_F(DosTest, TwoThousandFilesAreEachFoundOnce) {
  for (int i = 0; i < 2000; ++i) Write(C(Numbered(i)), "");
  for (int i = 0; i < 40; ++i) Write(C("long file name " + std::to_string(i) + ".text"), "");
  std::vector<std::string> names = Names("C:\\*.*", 0);
  EXPECT_EQ(names.size(), 2040u);
  Set set(names.begin(), names.end());
  EXPECT_EQ(set.size(), 2040u);
  for (int i = 0; i < 2000; i += 97) EXPECT_TRUE(set.count(Numbered(i)));
  EXPECT_EQ(NameSet("C:\\*.DAT", 0).size(), 2000u);
}

// A listing long enough to be stated all at once at its start shows each
// entry's own size and kind; taken up again after a while, it states anew.
TEST_F(DosTest, ALongListingShowsEachEntrysOwnFieldsAndStatesAgainWhenTakenUpLater) {
  constexpr int kFiles = 700;
  for (int i = 0; i < kFiles; ++i) Write(C(Numbered(i)), std::string(size_t(i), 'x'));
  for (int i = 0; i < 5; ++i) fs::create_directories(C("DIR" + std::to_string(i)));
  auto expect_entry = [](const DosDta& d, size_t grown) {
    const std::string name = d.name;
    if (name.rfind("DIR", 0) == 0) {
      EXPECT_TRUE(d.attr & kAttrDirectory) << name;
      return;
    }
    EXPECT_EQ(d.size, uint32_t(std::stoi(name.substr(1)) + grown)) << name;
  };
  DosDta d{};
  int seen = 0;
  for (int r = DosFindFirst("C:\\*.*", kAttrDirectory, &d); r == 0; r = DosFindNext(&d), ++seen) expect_entry(d, 0);
  EXPECT_EQ(seen, kFiles + 5);
  // Half way through, every file grows; the search goes on after a pause.
  ASSERT_EQ(DosFindFirst("C:\\*.*", 0, &d), 0);
  for (int i = 0; i < kFiles / 2; ++i) ASSERT_EQ(DosFindNext(&d), 0);
  for (int i = 0; i < kFiles; ++i) Write(C(Numbered(i)), std::string(size_t(i) + 3, 'x'));
  std::this_thread::sleep_for(dosimpl::kStatedFreshFor + std::chrono::milliseconds(100));
  int rest = 0;
  while (DosFindNext(&d) == 0) {
    expect_entry(d, 3);
    ++rest;
  }
  EXPECT_EQ(rest, kFiles - kFiles / 2 - 1);
}

}  // namespace
}  // namespace platform::testing
