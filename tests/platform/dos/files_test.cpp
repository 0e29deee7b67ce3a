// Files and directories: create, open, read, write, seek, delete, rename, make and remove directories.
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include "dos_fixture.h"

namespace platform::testing {
namespace {

// Runs the DOS file and directory calls against the fixture's temporary C: and D: and checks the
// results twice, through the DOS error codes and through the host files. A handle from DosCreate
// or DosOpen carries its access mode and position through reads, writes and seeks until DosClose
// gives it back. Many steps build on the ones before, for example a rename whose source is the
// target of the previous one, so their order matters. The last two tests cover the current
// directory kept for each drive and the limit on its length.
TEST_F(DosTest, CreateWriteSeekReadRoundTrip) {
  uint16_t h, n;
  ASSERT_EQ(DosCreate("C:\\NEW.DAT", 0, &h), 0);
  EXPECT_GE(h, 5);
  ASSERT_EQ(DosWrite(h, "hello world", 11, &n), 0);
  EXPECT_EQ(n, 11);
  uint32_t pos;
  // Offset 6 is the "w" of "hello world", so the read below asks for 16 bytes and gets the 5 that
  // are left.
  ASSERT_EQ(DosSeek(h, kSeekSet, 6, &pos), 0);
  EXPECT_EQ(pos, 6u);
  char buf[16] = {};
  ASSERT_EQ(DosRead(h, buf, 16, &n), 0);
  EXPECT_EQ(std::string(buf, n), "world");
  ASSERT_EQ(DosSeek(h, kSeekEnd, -5, &pos), 0);
  // Five back from the end of 11 bytes is 6 again, the place where the file is cut next.
  EXPECT_EQ(pos, 6u);
  ASSERT_EQ(DosWrite(h, "", 0, &n), 0);  // a write of 0 bytes truncates here
  ASSERT_EQ(DosSeek(h, kSeekCur, 0, &pos), 0);
  EXPECT_EQ(pos, 6u);
  // 0 to 2 are the valid origins; 3 is the first value beyond them.
  EXPECT_EQ(DosSeek(h, 3, 0, &pos), kDosErrInvalidFunction);
  ASSERT_EQ(DosClose(h), 0);
  EXPECT_EQ(Read(C("NEW.DAT")), "hello ");
  EXPECT_EQ(DosClose(h), kDosErrInvalidHandle);
  // Creating an existing file truncates it.
  ASSERT_EQ(DosCreate("C:\\NEW.DAT", 0, &h), 0);
  DosClose(h);
  EXPECT_EQ(Read(C("NEW.DAT")), "");
}

TEST_F(DosTest, OpenModesAndTheirRefusals) {
  Write(C("FILE.TXT"), "abc");
  Write(C("RO.TXT"), "ro");
  chmod(C("RO.TXT").c_str(), 0444);
  fs::create_directories(C("DIR"));
  uint16_t h, n;
  // Missing file, missing directory and unmapped drive are told apart: only a missing last name
  // gives file not found.
  struct Case { const char* path; uint8_t mode; int want; } cases[] = {
      {"C:\\FILE.TXT", kOpenRead, 0},          {"C:\\FILE.TXT", kOpenWrite, 0},
      {"C:\\FILE.TXT", kOpenReadWrite, 0},     {"C:\\FILE.TXT", 0x40 | kOpenRead, 0},  // sharing bits accepted
      {"C:\\FILE.TXT", 3, kDosErrInvalidAccess}, {"C:\\RO.TXT", kOpenRead, 0},
      {"C:\\RO.TXT", kOpenWrite, kDosErrAccessDenied}, {"C:\\DIR", kOpenRead, kDosErrAccessDenied},
      {"C:\\NONE.TXT", kOpenRead, kDosErrFileNotFound}, {"C:\\NODIR\\X.TXT", kOpenRead, kDosErrPathNotFound},
      {"Q:\\X.TXT", kOpenRead, kDosErrPathNotFound},
  };
  for (auto& c : cases) {
    int r = DosOpen(c.path, c.mode, &h);
    EXPECT_EQ(r, c.want) << c.path << " mode " << int(c.mode);
    if (r == 0) DosClose(h);
  }
  ASSERT_EQ(DosOpen("C:\\FILE.TXT", kOpenRead, &h), 0);
  // The file itself is writable; the mode the handle was opened with causes the refusal, and
  // likewise for the read below.
  EXPECT_EQ(DosWrite(h, "x", 1, &n), kDosErrAccessDenied);
  DosClose(h);
  ASSERT_EQ(DosOpen("C:\\FILE.TXT", kOpenWrite, &h), 0);
  char c;
  EXPECT_EQ(DosRead(h, &c, 1, &n), kDosErrAccessDenied);
  DosClose(h);
  EXPECT_EQ(DosCreate("C:\\RO.TXT", 0, &h), kDosErrAccessDenied);
  EXPECT_EQ(DosCreate("C:\\DIR", 0, &h), kDosErrAccessDenied);
  // The refused create must not have truncated the file.
  EXPECT_EQ(Read(C("RO.TXT")), "ro");
}

TEST_F(DosTest, HandlesRunOutAtTheProcessLimit) {
  Write(C("FILE.TXT"), "x");
  std::vector<uint16_t> open;
  uint16_t h;
  int r;
  while ((r = DosOpen("C:\\FILE.TXT", kOpenRead, &h)) == 0) open.push_back(h);
  EXPECT_EQ(r, kDosErrTooManyOpenFiles);
  EXPECT_EQ(open.size(), 15u);  // handles 5..19, as a default MS-DOS process has
  for (uint16_t x : open) DosClose(x);
  // The closed handles can be used again.
  EXPECT_EQ(DosOpen("C:\\FILE.TXT", kOpenRead, &h), 0);
}

TEST_F(DosTest, AWriteOnAFullDiskIsShortNotAnError) {
  // A file size limit stands in for a full disk: the host refuses the bytes beyond it.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The limit is set in a child because a lowered hard limit could not be raised again in the test
  // program without privileges. Exit codes 10 to 13 name the step that failed.
  if (pid == 0) {
    // With the signal ignored, a write beyond the limit returns an error to the layer instead of
    // ending the process.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {100, 100};
    setrlimit(RLIMIT_FSIZE, &lim);
    uint16_t h, n = 0, m = 0;
    std::string data(150, 'x');
    if (DosCreate("C:\\FULL.DAT", 0, &h) != 0) _exit(10);
    if (DosWrite(h, data.data(), 150, &n) != 0) _exit(11);
    if (DosWrite(h, data.data(), 10, &m) != 0) _exit(12);
    DosClose(h);
    // The first write stores 100 of 150 bytes and the second none, yet both calls report success;
    // a caller notices a full disk only by the count.
    _exit(n == 100 && m == 0 ? 0 : 13);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fs::file_size(C("FULL.DAT")), 100u);
}

TEST_F(DosTest, DeleteRefusesReadOnlyFilesAndDirectories) {
  Write(C("A.TXT"), "a");
  Write(C("RO.TXT"), "r");
  // Taking the host's write permission away makes the file read-only for DOS.
  chmod(C("RO.TXT").c_str(), 0444);
  fs::create_directories(C("DIR"));
  EXPECT_EQ(DosDelete("C:\\A.TXT"), 0);
  EXPECT_FALSE(fs::exists(C("A.TXT")));
  EXPECT_EQ(DosDelete("C:\\A.TXT"), kDosErrFileNotFound);
  EXPECT_EQ(DosDelete("C:\\RO.TXT"), kDosErrAccessDenied);
  EXPECT_EQ(DosDelete("C:\\DIR"), kDosErrAccessDenied);
  EXPECT_EQ(DosDelete("C:\\*.TXT"), kDosErrPathNotFound);
  // Clearing the attributes lifts the read-only state, so the same delete now works.
  ASSERT_EQ(DosSetAttributes("C:\\RO.TXT", 0), 0);
  EXPECT_EQ(DosDelete("C:\\RO.TXT"), 0);
}

TEST_F(DosTest, RenameAndMoveWithinADrive) {
  Write(C("OLD.TXT"), "data");
  Write(C("TAKEN.TXT"), "other");
  fs::create_directories(C("SUB"));
  // The cases run in order on the same files. The first four are refused and leave OLD.TXT in
  // place; the later ones move it to NEW.TXT and then into SUB, which is renamed with the file
  // inside. The last would put a directory inside itself.
  struct Case { const char* from; const char* to; int want; } cases[] = {
      {"C:\\OLD.TXT", "C:\\TAKEN.TXT", kDosErrAccessDenied},
      {"C:\\OLD.TXT", "D:\\OLD.TXT", kDosErrNotSameDevice},
      {"C:\\NONE.TXT", "C:\\X.TXT", kDosErrFileNotFound},
      {"C:\\OLD.TXT", "C:\\NODIR\\X.TXT", kDosErrPathNotFound},
      {"C:\\OLD.TXT", "C:\\NEW.TXT", 0},
      {"C:\\NEW.TXT", "C:\\SUB\\MOVED.TXT", 0},
      {"C:\\SUB", "C:\\SUB2", 0},
      {"C:\\SUB2", "C:\\SUB2\\INSIDE", kDosErrAccessDenied},
  };
  for (auto& c : cases) EXPECT_EQ(DosRename(c.from, c.to), c.want) << c.from << " -> " << c.to;
  EXPECT_EQ(Read(C("SUB2/MOVED.TXT")), "data");
  EXPECT_EQ(Read(C("TAKEN.TXT")), "other");
}

TEST_F(DosTest, MakeAndRemoveDirectories) {
  EXPECT_EQ(DosMakeDir("C:\\NEW"), 0);
  EXPECT_TRUE(fs::is_directory(C("NEW")));
  EXPECT_EQ(DosMakeDir("C:\\NEW"), kDosErrAccessDenied);
  EXPECT_EQ(DosMakeDir("C:\\NONE\\SUB"), kDosErrPathNotFound);
  Write(C("NEW/F.TXT"), "x");
  EXPECT_EQ(DosRemoveDir("C:\\NEW"), kDosErrAccessDenied);  // not empty
  ASSERT_EQ(DosDelete("C:\\NEW\\F.TXT"), 0);
  ASSERT_EQ(DosChangeDir("C:\\NEW"), 0);
  // The directory is empty by now, so being current is the only reason left for the refusal.
  EXPECT_EQ(DosRemoveDir("C:\\NEW"), kDosErrCurrentDirectory);
  ASSERT_EQ(DosChangeDir("\\"), 0);
  EXPECT_EQ(DosRemoveDir("C:\\NEW"), 0);
  EXPECT_FALSE(fs::exists(C("NEW")));
  EXPECT_EQ(DosRemoveDir("C:\\"), kDosErrAccessDenied);
  EXPECT_EQ(DosRemoveDir("C:\\NEW"), kDosErrPathNotFound);
  Write(C("FILE"), "x");
  EXPECT_EQ(DosRemoveDir("C:\\FILE"), kDosErrPathNotFound);
}

TEST_F(DosTest, CurrentDirectoryPerDriveAndRelativePaths) {
  fs::create_directories(C("A/B"));
  fs::create_directories(D("X"));
  Write(C("A/B/F.TXT"), "f");
  ASSERT_EQ(DosChangeDir("C:\\A"), 0);
  ASSERT_EQ(DosChangeDir("D:X"), 0);  // another drive's directory; the current drive stays
  EXPECT_EQ(DosGetCurrentDrive(), 2);
  char cwd[64];
  ASSERT_EQ(DosGetCurrentDir(0, cwd), 0);
  EXPECT_STREQ(cwd, "A");
  ASSERT_EQ(DosGetCurrentDir(4, cwd), 0);
  EXPECT_STREQ(cwd, "X");
  EXPECT_EQ(Entry("B\\F.TXT").size, 1u);
  // A drive letter without a backslash after it still starts from that drive's current directory.
  EXPECT_EQ(Entry("C:B\\F.TXT").size, 1u);
  ASSERT_EQ(DosChangeDir("b"), 0);
  ASSERT_EQ(DosGetCurrentDir(3, cwd), 0);
  EXPECT_STREQ(cwd, "A\\B");
  ASSERT_EQ(DosChangeDir(".."), 0);
  ASSERT_EQ(DosGetCurrentDir(3, cwd), 0);
  EXPECT_STREQ(cwd, "A");
  EXPECT_EQ(DosChangeDir("F.TXT"), kDosErrPathNotFound);
  EXPECT_EQ(DosChangeDir("NONE"), kDosErrPathNotFound);
  // 17 here and 16 on the next line both mean Q:, which is not mapped; the first call counts from
  // 1 and the second from 0.
  EXPECT_EQ(DosGetCurrentDir(17, cwd), kDosErrInvalidDrive);
  EXPECT_EQ(DosSetCurrentDrive(16), kDosErrInvalidDrive);
  EXPECT_EQ(DosGetCurrentDrive(), 2);
  ASSERT_EQ(DosSetCurrentDrive(3), 0);
  ASSERT_EQ(DosGetCurrentDir(0, cwd), 0);
  // Drive 0 now follows the new current drive, and D: has kept the directory set earlier.
  EXPECT_STREQ(cwd, "X");
  EXPECT_EQ(DosLastDrive(), 26);
}

TEST_F(DosTest, CurrentDirectoryLengthStaysWithin64Bytes) {
  // "C:\" + 61 bytes is the longest path the system can hold.
  std::string host = C(), dos;
  for (int i = 0; i < 6; ++i) {
    // Each level adds 9 bytes, 54 in all. With "C:" and "\ABCDEF" the path has 63 bytes, with
    // "\ABCDEFG" 64, and with "\ABCDEFGH" 65, one too many.
    host += "/DIRNAME" + std::to_string(i);
    dos += "\\DIRNAME" + std::to_string(i);
  }
  for (const char* leaf : {"ABCDEF", "ABCDEFG", "ABCDEFGH", "ABCDEFG/X"}) fs::create_directories(host + "/" + leaf);
  char cwd[64];
  EXPECT_EQ(DosChangeDir(("C:" + dos + "\\ABCDEF").c_str()), 0);
  DosGetCurrentDir(3, cwd);
  EXPECT_EQ(std::strlen(cwd) + 3, 63u);
  EXPECT_EQ(DosChangeDir(("C:" + dos + "\\ABCDEFG").c_str()), 0);
  DosGetCurrentDir(3, cwd);
  EXPECT_EQ(std::strlen(cwd) + 3, 64u);
  EXPECT_EQ(DosChangeDir(("C:" + dos + "\\ABCDEFGH").c_str()), kDosErrPathNotFound);
  // X exists on the host, but entering it would make the path 66 bytes long.
  EXPECT_EQ(DosChangeDir("X"), kDosErrPathNotFound);
  EXPECT_EQ(DosMakeDir("Y"), kDosErrPathNotFound);  // a directory that could never be entered
  DosGetCurrentDir(3, cwd);
  // The refused changes left the current directory as it was.
  EXPECT_EQ(std::strlen(cwd) + 3, 64u);
}

}  // namespace
}  // namespace platform::testing
