// The drive table, drive facts, host paths, the environment and work files.
#include <algorithm>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include "dos_fixture.h"
#include "platform/memory/memory.h"

namespace platform::testing {
namespace {

// Checks the drive table from its text form to its effects on paths. The DriveText tests parse
// configuration strings into a DriveConfigs array without touching the machine; the DosTest tests
// start from the fixture's C: and D:, map further drives and compare the DOS answers with the real
// host directories. Two numberings meet here: table indexes, DosMapDrive and the current-drive
// calls count A: as 0, while calls such as DosGetCurrentDir and DosGetFreeSpace count A: as 1 and
// take 0 for the current drive. The later tests follow names between host and DOS form, including
// the tree file that is kept in the cache.
TEST(DriveText, ParsesEntriesAndOptions) {
  DriveConfigs d{};
  std::string err;
  // Covers the tolerated spellings as well: a blank after the semicolon, a lower-case letter and a
  // colon after the letter. The comma in R:'s root is written %2C because a plain one would start
  // the options.
  ASSERT_EQ(DosParseDrives("C=/srv/data,removable,label=Data;D=subst:C:\\src\\lib; R=/mnt/x%2Cy,readonly,remote;"
                           "s:=~/work,dosmedia",
                           &d, &err), 0) << err;
  EXPECT_TRUE(d[2].present);
  EXPECT_EQ(d[2].host_root, "/srv/data");
  EXPECT_TRUE(d[2].removable);
  EXPECT_EQ(d[2].label, "DATA");
  EXPECT_EQ(d[3].subst_drive, 2);
  EXPECT_EQ(d[3].subst_path, "\\SRC\\LIB");
  EXPECT_EQ(d[17].host_root, "/mnt/x,y");
  ASSERT_EQ(DosParseDrives("T=/a%3bb%25c%41", &d, &err), 0) << err;
  EXPECT_EQ(d[19].host_root, "/a;b%cA");
  // Cut to 11 bytes, a label does not end in the blank the cut left there.
  ASSERT_EQ(DosParseDrives("L=/l,label=ab cd efgh ij", &d, &err), 0) << err;
  // The first 11 bytes are "AB CD EFGH" and a blank; dropping the blank leaves 10.
  EXPECT_EQ(d[11].label, "AB CD EFGH");
  // R: and S: come from the first text. The two parses since then named only T: and L:, so entries
  // that a text does not mention keep their values.
  EXPECT_TRUE(d[17].readonly && d[17].remote);
  EXPECT_TRUE(d[18].dos_media);
  EXPECT_EQ(d[18].host_root, std::string(getenv("HOME")) + "/work");
  // Later entries change earlier ones; "none" removes a drive.
  ASSERT_EQ(DosParseDrives("C=none;D=/other/", &d), 0);
  EXPECT_FALSE(d[2].present);
  EXPECT_EQ(d[3].host_root, "/other");
  // Giving D: a host root also ends its substitution; -1 means that no drive is substituted.
  EXPECT_EQ(d[3].subst_drive, -1);
}

TEST(DriveText, RejectsMistakesAndChangesNothing) {
  // The explicit lengths 9 and 16 carry the NUL and what follows it into the string. Without them
  // the first would end at the NUL and become the valid "C=/srv".
  const std::string bad[] = {"C/srv", "1=/x", "C=relative/path", "C=/x,fast", "D=subst:Q", "D=subst:C:relative",
                             "C=~user/x", "D=subst:C:\\a.b.c",
                             // A NUL would cut the root short (to "/" here): no way to write one.
                             "C=/%00/home", "C=/srv%00", std::string("C=/srv\0/x", 9), "C=/srv%zz", "C=/srv%4",
                             "C=/srv%", std::string("C=/srv,label=A\0B", 16)};
  for (const std::string& text : bad) {
    DriveConfigs d{};
    // A mark set beforehand, to show that a refused text leaves the caller's table as it was.
    d[0].present = true;
    std::string err;
    EXPECT_EQ(DosParseDrives(text, &d, &err), -1) << text;
    EXPECT_FALSE(err.empty()) << text;
    EXPECT_TRUE(d[0].present);
  }
}

TEST(DriveText, DefaultsAreHomeRootAndProgramDirectory) {
  DriveConfigs d;
  DosDefaultDrives(&d, "/opt/zol/");
  EXPECT_EQ(d[0].host_root, getenv("HOME"));
  EXPECT_EQ(d[1].host_root, "/");
  // Z: gets the program directory, without the trailing slash it was passed with.
  EXPECT_EQ(d[25].host_root, "/opt/zol");
  int mapped = 0;
  for (auto& c : d) mapped += c.present;
  // The array is handed over unfilled, so the count also shows that the other 23 letters are
  // marked absent.
  EXPECT_EQ(mapped, 3);
}

TEST_F(DosTest, InstallChecksAndWritesTheCurrentDirectoryStructure) {
  DriveConfigs d;
  DosGetDrives(&d);
  // D: turns from a drive with its own root into a substitution for C:\SRC, so the root the
  // fixture gave it has to go.
  d[3].host_root.clear();
  d[3].subst_drive = 2;
  d[3].subst_path = "\\SRC";
  d[17].present = true;
  d[17].host_root = D();
  d[17].remote = true;
  fs::create_directories(C("SRC/X"));
  ASSERT_EQ(DosInstallDrives(d), 0);
  uint32_t cds = PeekD(DosGetListOfLists() + 0x16);
  // The entries lie 88 bytes apart from A: on, so D:, index 3, starts at byte 264.
  auto entry = [&](int drive) { return reinterpret_cast<DosCdsEntry*>(FarPtr(cds + drive * 88)); };
  EXPECT_EQ(entry(2)->flags, 0x4000);
  EXPECT_STREQ(entry(2)->path, "C:\\");
  // A substituted drive carries 0x1000 on top of the 0x4000 of an ordinary one, and its path names
  // the drive behind it.
  EXPECT_EQ(entry(3)->flags, 0x5000);
  EXPECT_STREQ(entry(3)->path, "C:\\SRC");
  EXPECT_EQ(entry(17)->flags, 0x8000);
  EXPECT_EQ(entry(0)->flags, 0);
  // A SUBST drive shows the other drive's directory and stops at it.
  Write(C("SRC/X/F.TXT"), "f");
  Write(C("TOP.TXT"), "t");
  ASSERT_EQ(DosChangeDir("D:\\X"), 0);
  // The structure keeps the full path on C:, while DosGetCurrentDir below reports only the part
  // under the substituted root.
  EXPECT_STREQ(entry(3)->path, "C:\\SRC\\X");
  char cwd[64];
  ASSERT_EQ(DosGetCurrentDir(4, cwd), 0);
  EXPECT_STREQ(cwd, "X");
  EXPECT_EQ(Entry("D:F.TXT").size, 1u);
  uint16_t h;
  EXPECT_EQ(DosOpen("D:\\..\\TOP.TXT", kOpenRead, &h), kDosErrFileNotFound);
  // Both names lie in the same host tree, but the drive letters differ, and that decides.
  EXPECT_EQ(DosRename("D:\\X\\F.TXT", "C:\\F.TXT"), kDosErrNotSameDevice);
  // Mistakes are refused.
  DriveConfigs bad = d;
  bad[4].present = true;
  bad[4].subst_drive = 9;  // J: is not mapped
  bad[4].subst_path = "\\";
  std::string err;
  EXPECT_EQ(DosInstallDrives(bad, &err), -1);
  // Starts again from the good table, so that the relative root is the only reason for the second
  // refusal.
  bad = d;
  bad[5].present = true;
  bad[5].host_root = "relative";
  EXPECT_EQ(DosInstallDrives(bad, &err), -1);
}

TEST_F(DosTest, TheCurrentDirectoryIsSharedWithAChildProcess) {
  fs::create_directories(C("WORK"));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit, so it runs neither the fixture's TearDown nor the rest of the
  // test program; its status reports whether both calls worked.
  if (pid == 0) _exit(DosChangeDir("C:\\WORK") == 0 && DosSetCurrentDrive(3) == 0 ? 0 : 1);
  int status;
  waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  char cwd[64];
  DosGetCurrentDir(3, cwd);
  EXPECT_STREQ(cwd, "WORK");
  // This 3 is D:, as the child set it, whereas the 3 passed to DosGetCurrentDir above is C:.
  EXPECT_EQ(DosGetCurrentDrive(), 3);
}

TEST_F(DosTest, FreeSpaceFiguresAgreeWithTheHost) {
  DosFreeSpace f;
  DosFreeSpaceExact x;
  // Other tests (and other programs) write to the same disk meanwhile: the
  // machine's figure must lie between the host's figures read just before
  // and just after it, on some try.
  auto host = [&] {
    struct statvfs sv;
    statvfs(C().c_str(), &sv);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize.
    return uint64_t(sv.f_bavail) * sv.f_frsize;
  };
  bool bracketed = false;
  for (int tries = 0; tries < 50 && !bracketed; ++tries) {
    const uint64_t before = host();
    ASSERT_EQ(DosGetFreeSpace(3, &f), 0);
    ASSERT_EQ(DosGetFreeSpaceExact(3, &x), 0);
    const uint64_t after = host();
    // Free space may rise or fall between the two readings, so the bounds are sorted first.
    bracketed = x.available_bytes >= std::min(before, after) && x.available_bytes <= std::max(before, after);
  }
  EXPECT_TRUE(bracketed) << "the exact free space never matched the host's statvfs figure";
  uint64_t cluster = uint64_t(f.sectors_per_cluster) * f.bytes_per_sector;
  uint64_t avail = uint64_t(f.available_clusters) * cluster;
  // The 32-bit product a caller makes never wraps, and is exact up to a cluster below 2 GB.
  EXPECT_LT(uint64_t(f.total_clusters) * cluster, uint64_t(1) << 31);
  EXPECT_LE(avail, x.available_bytes);
  // Below the limit, rounding down to whole clusters loses less than one cluster. With 32,768-byte
  // clusters and 100,000 bytes free, 3 clusters give 98,304, and one more would exceed the exact
  // figure. Nearer to 2 GB the reported count may be capped, so the check is skipped.
  if (x.available_bytes < (uint64_t(1) << 31) - cluster) {
    EXPECT_GT(avail + cluster, x.available_bytes);
  }
  EXPECT_EQ(DosGetFreeSpace(0, &f), 0);
  EXPECT_EQ(DosGetFreeSpace(9, &f), kDosErrInvalidDrive);
  // A caller that looks only at this field still sees the failure.
  EXPECT_EQ(f.sectors_per_cluster, 0xFFFF);
}

TEST_F(DosTest, DriveParameterBlockRemovableAndVersion) {
  DriveConfig floppy;
  floppy.host_root = D();
  floppy.removable = true;
  ASSERT_EQ(DosMapDrive(0, floppy), 0);
  DriveConfig net;
  net.host_root = D();
  net.remote = true;
  ASSERT_EQ(DosMapDrive(13, net), 0);
  uint32_t far;
  ASSERT_EQ(DosGetDpb(3, &far), 0);
  const DosDpb* dpb = reinterpret_cast<const DosDpb*>(FarPtr(far));
  DosFreeSpace f;
  DosGetFreeSpace(3, &f);
  // The block counts drives from 0, so the request for drive 3 yields 2.
  EXPECT_EQ(dpb->drive, 2);
  EXPECT_EQ(dpb->bytes_per_sector, f.bytes_per_sector);
  // The field holds the number of the last sector in a cluster, one less than the sector count.
  EXPECT_EQ(dpb->highest_sector + 1, f.sectors_per_cluster);
  EXPECT_EQ(dpb->root_entries, 512);
  // Two bytes per cluster plus two reserved entries, rounded up to 512-byte sectors: 65,000
  // clusters need 130,004 bytes, which is 254 sectors.
  EXPECT_EQ(dpb->sectors_per_fat, ((f.total_clusters + 2) * 2 + 511) / 512);
  EXPECT_EQ(dpb->media_id, 0xF8);
  ASSERT_EQ(DosGetDpb(1, &far), 0);
  EXPECT_EQ(reinterpret_cast<const DosDpb*>(FarPtr(far))->media_id, 0xF0);
  EXPECT_EQ(DosGetDpb(14, &far), kDosErrInvalidDrive);  // no block for a network drive
  EXPECT_EQ(DosGetDpb(10, &far), kDosErrInvalidDrive);
  // 9 is neither of the possible answers, so the 0 expected below must have been stored by the
  // call. 0 means removable and 1 fixed.
  uint16_t answer = 9;
  ASSERT_EQ(DosIoctlRemovable(1, &answer), 0);
  EXPECT_EQ(answer, 0);
  ASSERT_EQ(DosIoctlRemovable(3, &answer), 0);
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(DosIoctlRemovable(0, &answer), 0);  // the current drive, C:
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(DosIoctlRemovable(14, &answer), kDosErrInvalidFunction);
  EXPECT_EQ(DosIoctlRemovable(10, &answer), kDosErrInvalidDrive);
  EXPECT_EQ(DosGetVersion(), 0x0005);
  uint8_t major, minor;
  ASSERT_EQ(DosGetTrueVersion(&major, &minor), 0);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 0);
  DosSetVersion(3, 30);
  // The major version is in the low byte and the minor in the high one: 30 is 0x1E, hence 0x1E03.
  EXPECT_EQ(DosGetVersion(), 0x1E03);
  EXPECT_EQ(DosGetTrueVersion(&major, &minor), 0xFF);
  DosSetVersion(6, 20);
  ASSERT_EQ(DosGetTrueVersion(&major, &minor), 0);
  EXPECT_EQ(minor, 20);
  // The machine is shared by the whole test program and the fixture does not set a version, so 5.0
  // is put back for the tests that follow.
  DosSetVersion(5, 0);
}

TEST_F(DosTest, HostAndDosPathsBothWays) {
  fs::create_directories(C("Projects/a long directory"));
  DriveConfig inner;
  inner.host_root = C("Projects");
  ASSERT_EQ(DosMapDrive(15, inner), 0);  // P: lies inside C:
  std::string dos;
  ASSERT_EQ(HostToDosPath(C("Projects/a long directory"), &dos), 0);
  // Both C: and P: contain the directory. Only the prefix is compared, because the long name
  // appears in a shortened form.
  ASSERT_EQ(dos.substr(0, 3), "P:\\");  // the most specific root
  std::string host;
  ASSERT_EQ(DosToHostPath(dos, &host), 0);
  // The expected path is made canonical because DosToHostPath returns the host path with links
  // resolved.
  EXPECT_EQ(host, fs::canonical(C("Projects/a long directory")).string());
  ASSERT_EQ(HostToDosPath(C(), &dos), 0);
  EXPECT_EQ(dos, "C:\\");
  EXPECT_EQ(HostToDosPath("/nonexistent/path", &dos), kDosErrPathNotFound);
  EXPECT_EQ(HostToDosPath("/usr", &dos), kDosErrPathNotFound);  // no drive holds it here
  ASSERT_EQ(DosToHostPath("C:\\PROJECTS\\NEWFILE.TXT", &host), 0);  // a name still to be created
  // The existing part takes the host's own spelling, "Projects", and the missing last name is
  // appended as given.
  EXPECT_EQ(host, fs::canonical(C("Projects")).string() + "/NEWFILE.TXT");
}

TEST_F(DosTest, EverySpellingOfANameLeadsBackToItsOwnDirectory) {
  // Spellings that show as themselves, and ones that yield to a sibling.
  const char* dirs[] = {"docs", "TOP", "Mixed", "work", "WORK", "mail", "Mail", "a long one"};
  for (const char* d : dirs) fs::create_directories(C(std::string("sub/") + d + "/in"));
  for (const char* d : dirs) {
    // Checks each directory both as the last name of a path and as a middle one, with "in" below
    // it. Pairs such as work and WORK would collide if both were shown under the same DOS name.
    for (const std::string& host : {C(std::string("sub/") + d), C(std::string("sub/") + d + "/in")}) {
      std::string dos, back;
      ASSERT_EQ(HostToDosPath(host, &dos), 0) << host;
      ASSERT_EQ(DosToHostPath(dos, &back), 0) << dos;
      EXPECT_EQ(back, fs::canonical(host).string()) << host << " shown as " << dos;
    }
  }
}

TEST_F(DosTest, APathIsOnADriveExactlyWhenItHasADosPath) {
  std::string deep = "a long directory name";
  // Seven more levels take the path over the 64-byte limit even with each name shortened.
  for (int i = 0; i < 7; ++i) deep += "/another long name.text";
  const std::string shallow = "a long directory name/another long name.text/short";
  fs::create_directories(C(deep));
  fs::create_directories(C(shallow));
  for (const std::string& host : {C(), C(shallow), C(deep), C("a long directory name"), std::string("/usr"),
                                  C("no such dir")}) {
    std::string dos;
    // The quick test must agree with the real conversion for failures too: a path on no drive, a
    // missing one and one that is too long.
    EXPECT_EQ(HostPathOnADrive(host), HostToDosPath(host, &dos) == 0) << host;
  }
  EXPECT_TRUE(HostPathOnADrive(C(shallow)));
  EXPECT_FALSE(HostPathOnADrive(C(deep))) << "more than 64 bytes as a DOS path";
}

TEST_F(DosTest, EnvironmentPathsAppearAsDosPaths) {
  fs::create_directories(C("tmp"));
  setenv("TMP", C("tmp").c_str(), 1);
  setenv("TEMP", "/usr/share", 1);
  // These bytes are two characters in UTF-8; the value is no path, so it comes back merely
  // converted to Shift-JIS.
  setenv("ZOL_TEST_WORD", "\xe6\x97\xa5\xe6\x9c\xac", 1);
  std::string v;
  ASSERT_TRUE(DosGetEnv("TMP", &v));
  EXPECT_EQ(v, "C:\\TMP");
  EXPECT_FALSE(DosGetEnv("TEMP", &v));  // on no mapped drive: as if unset
  ASSERT_TRUE(DosGetEnv("ZOL_TEST_WORD", &v));
  EXPECT_EQ(v, S("日本"));
  unsetenv("ZOL_TEST_WORD");
  unsetenv("TMP");
  unsetenv("TEMP");
  EXPECT_FALSE(DosGetEnv("TMP", &v));
}

TEST_F(DosTest, TheRootTreeFileStaysOutOfTheUsersDirectory) {
  uint16_t h, n;
  ASSERT_EQ(DosCreate("C:\\__TREE__.ZOL", 0, &h), 0);
  ASSERT_EQ(DosWrite(h, "\0\0", 2, &n), 0);
  DosClose(h);
  EXPECT_TRUE(fs::is_empty(C()));
  std::string host;
  ASSERT_EQ(DosWorkFileHostPath(2, "\\__TREE__.ZOL", &host), 0);
  // rfind with position 0 tests for a prefix. The cache directory is the one SetUp put in
  // XDG_CACHE_HOME.
  EXPECT_EQ(host.rfind(base_ + "/cache/zol/trees/", 0), 0u) << host;
  EXPECT_EQ(fs::file_size(host), 2u);
  EXPECT_EQ(Entry("C:\\__TREE__.ZOL").size, 2u);
  ASSERT_EQ(DosOpen("\\__TREE__.ZOL", kOpenRead, &h), 0);
  DosClose(h);
  // D: has its own file; a drive declared DOS media keeps it in its root.
  DosDta dta{};
  EXPECT_EQ(DosFindFirst("D:\\__TREE__.ZOL", 0x37, &dta), kDosErrNoMoreFiles);
  DriveConfig media;
  media.host_root = D();
  media.dos_media = true;
  // A: is laid over D:'s directory, so its tree file can be looked for on the host through D().
  ASSERT_EQ(DosMapDrive(0, media), 0);
  ASSERT_EQ(DosCreate("A:\\__TREE__.ZOL", 0, &h), 0);
  DosClose(h);
  EXPECT_TRUE(fs::exists(D("__TREE__.ZOL")));
  ASSERT_EQ(DosDelete("C:\\__TREE__.ZOL"), 0);
  EXPECT_FALSE(fs::exists(host));
}

TEST_F(DosTest, AHostFileNamedLikeTheRootTreeFileIsNeverTakenForIt) {
  Write(C("__TREE__.ZOL"), "planted");
  fs::create_directories(C("SUB"));
  Write(C("SUB/__TREE__.ZOL"), "below");
  // The DOS name stands for the cache file, which does not exist yet.
  uint16_t h, n;
  EXPECT_EQ(DosOpen("C:\\__TREE__.ZOL", kOpenRead, &h), kDosErrFileNotFound);
  std::vector<std::string> shown = Names("C:\\*.ZOL", 0);
  ASSERT_EQ(shown.size(), 1u);
  // The host file has to give up its own name, which is reserved in this root, and is listed under
  // an alias.
  const std::string alias = shown[0];
  EXPECT_NE(alias, "__TREE__.ZOL");
  char buf[16];
  ASSERT_EQ(DosOpen(("C:\\" + alias).c_str(), kOpenRead, &h), 0);
  ASSERT_EQ(DosRead(h, buf, sizeof buf, &n), 0);
  DosClose(h);
  EXPECT_EQ(std::string(buf, n), "planted");
  std::string host, dos;
  ASSERT_EQ(DosToHostPath("C:\\" + alias, &host), 0);
  EXPECT_EQ(host, fs::canonical(C("__TREE__.ZOL")).string());
  ASSERT_EQ(HostToDosPath(C("__TREE__.ZOL"), &dos), 0);
  EXPECT_EQ(dos, "C:\\" + alias);
  // A tree save goes to the cache and leaves the host file alone.
  ASSERT_EQ(DosCreate("C:\\__TREE__.ZOL", 0, &h), 0);
  ASSERT_EQ(DosWrite(h, "tree", 4, &n), 0);
  DosClose(h);
  EXPECT_EQ(Read(C("__TREE__.ZOL")), "planted");
  EXPECT_EQ(Entry("C:\\__TREE__.ZOL").size, 4u);
  // The wildcard search lists the host file's alias but not the cache file, although the exact
  // name above finds it.
  EXPECT_EQ(Names("C:\\*.ZOL", 0), std::vector<std::string>{alias});
  // Below the root, and on a drive that keeps its tree in its root, the name is the file's own.
  EXPECT_EQ(Names("C:\\SUB\\*.ZOL", 0), std::vector<std::string>{"__TREE__.ZOL"});
  DriveConfig media;
  media.host_root = C();
  media.dos_media = true;
  ASSERT_EQ(DosMapDrive(4, media), 0);
  // The 7 bytes of "planted" show that E:, over the same directory as C:, opens the host file and
  // not the 4-byte cache file.
  EXPECT_EQ(Entry("E:\\__TREE__.ZOL").size, 7u);
  EXPECT_EQ(Names("E:\\*.ZOL", 0), std::vector<std::string>{"__TREE__.ZOL"});
}

}  // namespace
}  // namespace platform::testing
