// What must never happen: a copy wiping its own source, recursion through
// links, names reaching outside a drive.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "dos_fixture.h"

namespace platform::testing {
namespace {

TEST_F(DosTest, AFileOpenForReadingIsNeverTruncatedUnderAnotherName) {
  Write(C("very long source name.txt"), "precious");
  std::string alias = Names("C:\\*.*", 0).at(0);
  DriveConfig same;
  same.host_root = C();
  ASSERT_EQ(DosMapDrive(4, same), 0);  // E: over the same directory
  fs::create_directories(D("link"));
  uint16_t src, dst;
  ASSERT_EQ(DosOpen(("C:\\" + alias).c_str(), kOpenRead, &src), 0);
  for (std::string other : {"E:\\" + alias, "C:\\" + alias, "c:\\" + alias}) {
    EXPECT_EQ(DosCreate(other.c_str(), 0, &dst), kDosErrAccessDenied) << other;
  }
  // A hard link is another name of the same file too.
  ASSERT_EQ(link(C("very long source name.txt").c_str(), D("COPY.TXT").c_str()), 0);
  EXPECT_EQ(DosCreate("D:\\COPY.TXT", 0, &dst), kDosErrAccessDenied);
  // Truncating through a second handle is refused as well.
  ASSERT_EQ(DosOpen(("E:\\" + alias).c_str(), kOpenWrite, &dst), 0);
  uint16_t n;
  EXPECT_EQ(DosWrite(dst, "", 0, &n), kDosErrAccessDenied);
  DosClose(dst);
  char buf[16];
  ASSERT_EQ(DosRead(src, buf, 16, &n), 0);
  EXPECT_EQ(std::string(buf, n), "precious");
  DosClose(src);
  // Once it is closed, creating it is an ordinary truncation.
  ASSERT_EQ(DosCreate(("E:\\" + alias).c_str(), 0, &dst), 0);
  DosClose(dst);
  EXPECT_EQ(Read(C("very long source name.txt")), "");
}

// Only regular files open: a pipe would hold the open until a writer came
// (the viewer and the quick view open whatever the cursor is on), a device
// may act on being opened. Each is refused, at once.
TEST_F(DosTest, APipeOrADeviceIsNeverOpened) {
  ASSERT_EQ(mkfifo(C("PIPE").c_str(), 0644), 0);
  const bool device = mknod(C("NULLDEV").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
  for (const char* name : {"C:\\PIPE", "C:\\NULLDEV"}) {
    if (!device && std::string(name) == "C:\\NULLDEV") continue;  // no right to make one here
    for (uint8_t access : {kOpenRead, kOpenWrite}) {
      uint16_t h = 0;
      EXPECT_EQ(DosOpen(name, access, &h), kDosErrAccessDenied) << name << " access " << int(access);
    }
  }
}

// A link to a directory inside the drive shows as a directory, and the
// search says it is a link, so that recursive work never goes through it;
// links that cannot be followed or lead out show as themselves.
TEST_P(DosKernelTest, LinksShowWhatTheyLeadToAndSaySo) {
  fs::create_directories(C("REAL/INNER"));
  Write(C("REAL/INNER/F.TXT"), "f");
  Write(C("TARGET.TXT"), "target");
  ASSERT_EQ(symlink("REAL", C("LOOP").c_str()), 0);
  ASSERT_EQ(symlink(".", C("REAL/SELF").c_str()), 0);
  ASSERT_EQ(symlink("/etc", C("ETC").c_str()), 0);
  ASSERT_EQ(symlink("TARGET.TXT", C("TLINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("MISSING", C("DANGLE").c_str()), 0);
  ASSERT_EQ(symlink("CIRCLE", C("CIRCLE").c_str()), 0);
  struct Case {
    const char* path;
    uint8_t directory;
    DosLinkKind link;
  } cases[] = {
      {"C:\\REAL", kAttrDirectory, kDosNoLink},       {"C:\\LOOP", kAttrDirectory, kDosLinkToDir},
      {"C:\\REAL\\SELF", kAttrDirectory, kDosLinkToDir}, {"C:\\ETC", 0, kDosLinkOutside},
      {"C:\\TLINK.TXT", 0, kDosLinkToFile},            {"C:\\DANGLE", 0, kDosLinkBroken},
      {"C:\\CIRCLE", 0, kDosLinkBroken},               {"C:\\TARGET.TXT", 0, kDosNoLink},
  };
  for (const Case& c : cases) {
    const DosDta dta = Entry(c.path);
    EXPECT_EQ(dta.attr & kAttrDirectory, c.directory) << c.path;
    EXPECT_EQ(DosDtaLink(&dta), c.link) << c.path;
  }
  // The same through a listing, entry after entry in one DTA.
  std::set<std::string> dirLinks, plainDirs;
  DosDta dta{};
  for (int r = DosFindFirst("C:\\*.*", 0x10, &dta); r == 0; r = DosFindNext(&dta)) {
    if (!(dta.attr & kAttrDirectory)) continue;
    (DosDtaLink(&dta) == kDosLinkToDir ? dirLinks : plainDirs).insert(dta.name);
  }
  EXPECT_EQ(plainDirs, (std::set<std::string>{"REAL"}));
  EXPECT_EQ(dirLinks, (std::set<std::string>{"LOOP"}));
  // Entered like the directory it leads to.
  ASSERT_EQ(DosChangeDir("C:\\LOOP\\INNER"), 0);
  EXPECT_EQ(Entry("F.TXT").size, 1u);
  ASSERT_EQ(DosChangeDir("C:\\"), 0);
  // A link to a file shows and opens as its target.
  EXPECT_EQ(Entry("C:\\TLINK.TXT").size, 6u);
  uint16_t h;
  ASSERT_EQ(DosOpen("C:\\TLINK.TXT", kOpenRead, &h), 0);
  DosClose(h);
  EXPECT_EQ(DosOpen("C:\\LOOP", kOpenRead, &h), kDosErrAccessDenied);
  EXPECT_EQ(DosOpen("C:\\DANGLE", kOpenRead, &h), kDosErrFileNotFound);
  // Deleting a link removes the link, never what it points at.
  EXPECT_EQ(DosDelete("C:\\LOOP"), 0);
  EXPECT_TRUE(fs::exists(C("REAL/INNER/F.TXT")));
  EXPECT_EQ(DosDelete("C:\\ETC"), 0);
  EXPECT_TRUE(fs::exists("/etc"));
}

TEST_P(DosKernelTest, NothingOutsideTheDriveRootIsReachable) {
  fs::create_directories(C("SUB"));
  Write(base_ + "/outside.txt", "secret");
  Write(C("IN.TXT"), "in");
  ASSERT_EQ(symlink((base_ + "/outside.txt").c_str(), C("OUT.TXT").c_str()), 0);
  ASSERT_EQ(symlink(base_.c_str(), C("UP").c_str()), 0);
  ASSERT_EQ(symlink("../..", C("SUB/UPUP").c_str()), 0);
  ASSERT_EQ(symlink("..", C("SUB/PARENT").c_str()), 0);
  uint16_t h;
  EXPECT_EQ(DosOpen("C:\\..\\..\\outside.txt", kOpenRead, &h), kDosErrFileNotFound);  // ".." stops at the root
  EXPECT_EQ(DosOpen("C:\\SUB\\..\\..\\IN.TXT", kOpenRead, &h), 0);
  DosClose(h);
  EXPECT_EQ(DosOpen("C:\\OUT.TXT", kOpenRead, &h), kDosErrAccessDenied);
  EXPECT_EQ(DosOpen("C:\\UP\\OUTSIDE.TXT", kOpenRead, &h), kDosErrPathNotFound);
  EXPECT_EQ(DosOpen("C:\\SUB\\UPUP\\OUTSIDE.TXT", kOpenRead, &h), kDosErrPathNotFound);
  EXPECT_EQ(DosChangeDir("C:\\UP"), kDosErrPathNotFound);
  EXPECT_EQ(DosCreate("C:\\OUT.TXT", 0, &h), kDosErrAccessDenied);
  EXPECT_EQ(DosSetAttributes("C:\\OUT.TXT", kAttrReadOnly), kDosErrAccessDenied);
  EXPECT_EQ(Read(base_ + "/outside.txt"), "secret");
  // A link that stays inside may be named; where it leads back to the root,
  // its ".." is the root again, not what lies above it.
  EXPECT_EQ(DosOpen("C:\\SUB\\PARENT\\IN.TXT", kOpenRead, &h), 0);
  DosClose(h);
  struct timespec y1990[2] = {{0, UTIME_OMIT}, {631152000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, base_.c_str(), y1990, 0), 0);
  DosDta dta{};
  ASSERT_EQ(DosFindFirst("C:\\SUB\\PARENT\\*.*", kAttrDirectory, &dta), 0);
  ASSERT_EQ(DosFindNext(&dta), 0);
  ASSERT_EQ(std::string(dta.name), "..");
  EXPECT_NE(dta.date >> 9, 1990 - 1980);
  std::string host;
  EXPECT_EQ(DosToHostPath("C:\\OUT.TXT", &host), kDosErrAccessDenied);
  ASSERT_EQ(DosToHostPath("C:\\..\\..\\..", &host), 0);
  EXPECT_EQ(host, fs::canonical(C()).string());
}

TEST_P(DosKernelTest, ALinkOutOfTheDriveShowsItselfNotItsTarget) {
  const std::string secret = base_ + "/shadow";
  Write(secret, std::string(680, 's'));
  struct timespec old[2] = {{0, UTIME_OMIT}, {978307200, 0}};  // 2001-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, secret.c_str(), old, 0), 0);
  SetDosAttrib(secret, "0x4");
  ASSERT_EQ(chmod(secret.c_str(), 0444), 0);
  ASSERT_EQ(symlink(secret.c_str(), C("SHADOW").c_str()), 0);
  Write(C("INNER.TXT"), "twelve bytes");
  ASSERT_EQ(symlink("INNER.TXT", C("ILINK.TXT").c_str()), 0);
  struct stat lst;
  ASSERT_EQ(lstat(C("SHADOW").c_str(), &lst), 0);
  DosDta listed{};
  for (int r = DosFindFirst("C:\\*.*", 0x37, &listed); r == 0; r = DosFindNext(&listed))
    if (std::string(listed.name) == "SHADOW") break;
  ASSERT_EQ(std::string(listed.name), "SHADOW");
  for (const DosDta& dta : {Entry("C:\\SHADOW"), listed}) {
    EXPECT_EQ(dta.size, uint32_t(lst.st_size));
    EXPECT_EQ(dta.attr, 0);
    EXPECT_GE(dta.date >> 9, 2020 - 1980) << "the link's own date, not 2001";
  }
  uint8_t attr = 0xFF;
  ASSERT_EQ(DosGetAttributes("C:\\SHADOW", &attr), 0);
  EXPECT_EQ(attr, 0);
  uint16_t h;
  EXPECT_EQ(DosOpen("C:\\SHADOW", kOpenRead, &h), kDosErrAccessDenied);
  // A link that stays inside still shows what it leads to.
  EXPECT_EQ(Entry("C:\\ILINK.TXT").size, 12u);
}

TEST_F(DosTest, HostNamesWithoutA83FormStayReachable) {
  const std::string hosts[] = {"bad\xff.txt", "ctl\x01name", "back\\slash.txt", "emoji\xf0\x9f\x8e\x89"};
  for (auto& h : hosts) Write(C(h), h);
  std::vector<std::string> names = Names("C:\\*.*", 0);
  ASSERT_EQ(names.size(), std::size(hosts));
  std::set<std::string> contents;
  for (auto& n : names) {
    EXPECT_NE(n.find('~'), std::string::npos) << n;
    uint16_t h, got;
    char buf[64];
    ASSERT_EQ(DosOpen(("C:\\" + n).c_str(), kOpenRead, &h), 0) << n;
    ASSERT_EQ(DosRead(h, buf, sizeof buf, &got), 0);
    DosClose(h);
    contents.insert(std::string(buf, got));
    ASSERT_EQ(DosRename(("C:\\" + n).c_str(), ("C:\\" + n).c_str()), kDosErrAccessDenied);
  }
  EXPECT_EQ(contents, std::set<std::string>(std::begin(hosts), std::end(hosts)));
  for (auto& n : names) EXPECT_EQ(DosDelete(("C:\\" + n).c_str()), 0) << n;
  EXPECT_TRUE(fs::is_empty(C()));
}

}  // namespace
}  // namespace platform::testing
