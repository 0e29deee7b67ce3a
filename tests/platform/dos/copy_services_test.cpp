// The machine's copy services: the temporary put in place of a destination,
// the same-file test, the host facts, the 64-bit size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_fixture.h"
#include "platform/dos/dir_names.h"

namespace platform::testing {
namespace {

// Files of a host directory whose names start with ".zol-copy".
std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".zol-copy", 0) == 0) out.push_back(e.path().filename());
  return out;
}

uint16_t WriteTemporary(const char* dest, const std::string& text) {
  uint16_t h = 0, n = 0;
  EXPECT_EQ(DosCreateTemporary(dest, &h), 0) << dest;
  EXPECT_EQ(DosWrite(h, text.data(), uint16_t(text.size()), &n), 0);
  return h;
}

// The alias a long host name of C:\ shows as (read through a search).
std::string AliasInC(const std::string& long_name) {
  std::string alias;
  const int dir = open(fs::path(long_name).parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(dir, 0);
  EXPECT_EQ(dosimpl::DosNameOf(dir, false, fs::path(long_name).filename(), &alias), 0);
  close(dir);
  return alias;
}

TEST_F(DosTest, ATemporaryReplacesTheDestinationOnlyWhenCommitted) {
  Write(C("OLD.TXT"), "old contents");
  uint16_t h = WriteTemporary("C:\\OLD.TXT", "new");
  // Until then the destination is what it was, and the temporary is hidden.
  EXPECT_EQ(Read(C("OLD.TXT")), "old contents");
  ASSERT_EQ(Temporaries(C()).size(), 1u);
  EXPECT_EQ(Names("C:\\*.*", 0x31), std::vector<std::string>{"OLD.TXT"});
  EXPECT_EQ(Names("C:\\*.*", 0x37).size(), 2u);
  ASSERT_EQ(DosCommitTemporary(h), 0);
  EXPECT_EQ(Read(C("OLD.TXT")), "new");
  EXPECT_TRUE(Temporaries(C()).empty());

  // Discarded, it leaves nothing; a new destination never appears.
  h = WriteTemporary("C:\\NEW.TXT", "partial");
  ASSERT_EQ(DosDiscardTemporary(h), 0);
  EXPECT_FALSE(fs::exists(C("NEW.TXT")));
  EXPECT_TRUE(Temporaries(C()).empty());
  EXPECT_EQ(DosCommitTemporary(h), kDosErrInvalidHandle);

  // A new name another program took meanwhile is not overwritten.
  h = WriteTemporary("C:\\RACE.TXT", "ours");
  Write(C("RACE.TXT"), "theirs");
  EXPECT_NE(DosCommitTemporary(h), 0);
  EXPECT_EQ(Read(C("RACE.TXT")), "theirs");
  EXPECT_TRUE(Temporaries(C()).empty());
}

TEST_F(DosTest, AStaleTemporaryIsRemovedWhenTheNextCopyMeetsIt) {
  WriteTemporary("C:\\A.TXT", "left behind");
  DosResetProcess();  // the program ended without finishing the copy
  ASSERT_EQ(Temporaries(C()).size(), 1u);
  uint16_t h = WriteTemporary("C:\\A.TXT", "fresh");
  ASSERT_EQ(DosCommitTemporary(h), 0);
  EXPECT_EQ(Read(C("A.TXT")), "fresh");
  EXPECT_TRUE(Temporaries(C()).empty());
}

TEST_F(DosTest, TemporariesAreRefusedWhereNoFileCanGo) {
  fs::create_directories(C("SUB"));
  uint16_t h = 0;
  EXPECT_EQ(DosCreateTemporary("C:\\NODIR\\A.TXT", &h), kDosErrPathNotFound);
  EXPECT_EQ(DosCreateTemporary("C:\\SUB", &h), kDosErrAccessDenied);
  // A directory that went between the create and the commit: nothing is put anywhere.
  h = WriteTemporary("C:\\SUB\\X.TXT", "x");
  fs::remove_all(C("SUB"));
  EXPECT_NE(DosCommitTemporary(h), 0);
  EXPECT_TRUE(Temporaries(C()).empty());
}

TEST_F(DosTest, ALongHostNameIsKeptAndAFileUnderItsAliasIsNeverWritten) {
  fs::create_directories(C("SRC"));
  fs::create_directories(C("DST"));
  Write(C("SRC/Long report name.txt"), "long");
  const std::string alias = AliasInC(C("SRC/Long report name.txt"));
  ASSERT_NE(alias.find('~'), std::string::npos);
  // A file really called by the alias, in the destination directory.
  Write(C("DST/" + alias), "someone else's");
  const std::string dest = "C:\\DST\\" + alias;
  EXPECT_FALSE(DosIsSameFile(("C:\\SRC\\" + alias).c_str(), dest.c_str()));
  uint16_t h = WriteTemporary(dest.c_str(), "long");
  bool shown = true;
  ASSERT_EQ(DosCommitTemporary(h, &shown), 0);
  EXPECT_FALSE(shown);  // the 8.3 name shows the other file
  EXPECT_EQ(Read(C("DST/Long report name.txt")), "long");
  EXPECT_EQ(Read(C("DST/" + alias)), "someone else's");
}

TEST_F(DosTest, OneHostFileIsRecognisedUnderEveryName) {
  Write(C("FILE.TXT"), "x");
  Write(C("OTHER.TXT"), "x");
  Write(C("Long name.txt"), "x");
  fs::create_symlink("FILE.TXT", C("LINK.TXT"));
  fs::create_hard_link(C("FILE.TXT"), C("HARD.TXT"));
  DriveConfigs drives{};
  drives[2].present = true;
  drives[2].host_root = C();
  drives[4].present = true;  // E: over the same directory
  drives[4].host_root = C();
  drives[5].present = true;  // F: a SUBST of C:\ .
  drives[5].subst_drive = 2;
  drives[5].subst_path = "\\";
  ASSERT_EQ(DosInstallDrives(drives), 0);
  const std::string alias = AliasInC(C("Long name.txt"));
  struct Case {
    std::string source, dest;
    bool same;
  } cases[] = {
      {"C:\\FILE.TXT", "C:\\FILE.TXT", true},  {"C:\\FILE.TXT", "E:\\FILE.TXT", true},
      {"C:\\FILE.TXT", "F:\\FILE.TXT", true},  {"C:\\FILE.TXT", "C:\\LINK.TXT", true},
      {"C:\\FILE.TXT", "C:\\HARD.TXT", true},  {"C:\\" + alias, "E:\\" + alias, true},
      {"C:\\FILE.TXT", "C:\\OTHER.TXT", false}, {"C:\\FILE.TXT", "C:\\NEW.TXT", false},
      {"C:\\NONE.TXT", "C:\\NONE.TXT", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DosIsSameFile(c.source.c_str(), c.dest.c_str()), c.same) << c.source << " " << c.dest;
}

TEST_F(DosTest, HostFactsCarryModeBitsAndTheExactTimeOfTheSource) {
  const mode_t mask = umask(022);
  Write(C("TOOL.SH"), "#!/bin/sh\n");
  chmod(C("TOOL.SH").c_str(), 04755);
  struct timespec when[2] = {{0, UTIME_OMIT}, {1000000001, 123456789}};  // an odd second
  utimensat(AT_FDCWD, C("TOOL.SH").c_str(), when, 0);
  DosDta src = Entry("C:\\TOOL.SH");

  for (bool ownStamp : {true, false}) {
    SCOPED_TRACE(ownStamp);
    Write(C("COPY.SH"), "old");
    chmod(C("COPY.SH").c_str(), 0600);  // an overwritten copy takes the source's mode too
    uint16_t h = WriteTemporary("C:\\COPY.SH", "#!/bin/sh\n");
    ASSERT_EQ(DosSetFileTime(h, ownStamp ? src.time : uint16_t(src.time + 1), src.date), 0);
    ASSERT_EQ(DosCarryHostFacts("C:\\TOOL.SH", h), 0);
    ASSERT_EQ(DosCommitTemporary(h), 0);
    struct stat st;
    ASSERT_EQ(stat(C("COPY.SH").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);  // never set-user
    if (ownStamp) {
      EXPECT_EQ(st.st_mtim.tv_sec, 1000000001);
      EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    } else {
      EXPECT_EQ(Entry("C:\\COPY.SH").time, uint16_t(src.time + 1));  // the DOS stamp that was set stays
    }
  }
  umask(mask);
}

// The host's own copy continues where the caller's reads and staged writes
// stopped, and says where it cannot copy.
TEST_F(DosTest, TheHostCopyContinuesTheStagedBytesFromTheSourcePosition) {
  std::string source;
  for (int i = 0; i < 300000; ++i) source += char('a' + i % 23);
  Write(C("SRC.BIN"), source);
  uint16_t in = 0, head = 0;
  ASSERT_EQ(DosOpen("C:\\SRC.BIN", kOpenRead, &in), 0);
  char buf[1000];
  ASSERT_EQ(DosRead(in, buf, sizeof buf, &head), 0);
  uint16_t out = 0, staged = 0;
  ASSERT_EQ(DosCreateTemporary("C:\\DST.BIN", &out), 0);
  ASSERT_EQ(DosWriteTemporary(out, buf, head, &staged), 0);  // not yet on the host
  uint32_t done = 0;
  ASSERT_EQ(DosCopyIntoTemporary(out, in, 100000, &done), 0);
  EXPECT_EQ(done, 100000u);
  ASSERT_EQ(DosCopyIntoTemporary(out, in, 1000000, &done), 0);
  EXPECT_EQ(done, source.size() - 101000);  // the end of the source
  ASSERT_EQ(DosCopyIntoTemporary(out, in, 10, &done), 0);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(DosCommitTemporary(out), 0);
  EXPECT_EQ(Read(C("DST.BIN")), source);

  // Into a handle that is no temporary, or from one opened only for writing.
  uint16_t plain = 0, writeOnly = 0;
  ASSERT_EQ(DosCreate("C:\\PLAIN.BIN", 0, &plain), 0);
  ASSERT_EQ(DosOpen("C:\\SRC.BIN", kOpenWrite, &writeOnly), 0);
  out = WriteTemporary("C:\\DST2.BIN", "");
  EXPECT_EQ(DosCopyIntoTemporary(plain, in, 10, &done), kDosErrInvalidFunction);
  EXPECT_EQ(DosCopyIntoTemporary(out, writeOnly, 10, &done), kDosErrInvalidFunction);
  EXPECT_EQ(done, 0u);
  DosDiscardTemporary(out);
  DosClose(plain);
  DosClose(writeOnly);
  DosClose(in);
}

TEST_F(DosTest, TheSizeOfAnOpenFileIsExactPast4GiB) {
  const std::string big = C("BIG.BIN");
  Write(big, "");
  ASSERT_EQ(truncate(big.c_str(), (off_t(1) << 32) + 5), 0);  // sparse
  EXPECT_EQ(Entry("C:\\BIG.BIN").size, 0xFFFFFFFFu);
  uint16_t h = 0;
  ASSERT_EQ(DosOpen("C:\\BIG.BIN", kOpenRead, &h), 0);
  uint64_t size = 0;
  ASSERT_EQ(DosGetFileSize64(h, &size), 0);
  EXPECT_EQ(size, (uint64_t(1) << 32) + 5);
  DosClose(h);
}

}  // namespace
}  // namespace platform::testing
