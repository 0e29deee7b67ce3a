// CopyOneFile on real drives: policies, what the copy carries, and that a
// failed copy never loses or corrupts the destination.
#include "fileops/copy_engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include "../support/browse_fixture.h"
#include "../support/small_fs.h"
#include "platform/dos/dos.h"
#include "platform/memory/memory.h"
#include "../support/file_bytes.h"

namespace zol::test {
namespace {

// Each test names a file twice: by DOS path such as C:\SRC\A.TXT for the engine, and by host path
// under drive_ for setting up and checking. What the copy did is thus read from the host and not
// from the engine's own report.
class CopyEngineTest : public BrowseTest {
 protected:
  std::string Host(const std::string& rel) const { return (drive_ / rel).string(); }
  // Creates missing parent directories, so writing DST/OLD.TXT also makes DST, and replaces the
  // contents of a file that exists. The temporary stream closes at the end of the statement, so
  // the bytes are in the file before the next call.
  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    return zol::test::ReadFileBytes(path);
  }
  // The mask 0x37 lets the search match read-only, hidden, system, directory and archive entries;
  // without the hidden bit HIDDEN.TXT would not be found. The path may hold wildcards. If nothing
  // matches, the test fails but goes on with a zeroed record.
  static platform::DosDta Dta(const std::string& path) {
    platform::DosDta dta{};
    EXPECT_EQ(platform::DosFindFirst(path.c_str(), 0x37, &dta), 0) << path;
    return dta;
  }
  // Host files of a directory whose names start with ".zol-copy".
  static int Temporaries(const std::string& dir) {
    int n = 0;
    // rfind with position 0 can match only at the start of the name, so each matching entry adds 1
    // and others add 0. Subdirectories are not searched, and a missing directory throws.
    for (auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(".zol-copy", 0) == 0;
    return n;
  }
  // Takes every paragraph of conventional memory but `left`; the blocks go with the arena's reset.
  static void LeaveMemory(uint16_t left) {
    uint16_t seg = 0, largest = 0;
    // Asking for 0xFFFF paragraphs is meant to fail and report the largest free block. With 1000
    // free and 20 to leave, 980 are taken; the next probe then finds no more than 20 and the loop
    // ends. Where free memory is in several blocks, each one larger than `left` is cut down in
    // turn.
    while (platform::DosAllocate(0xFFFF, &seg, &largest) != 0 && largest > left)
      ASSERT_EQ(platform::DosAllocate(uint16_t(largest - left), &seg), 0);
  }
  // The held key lives in the platform layer, so it is let go here even if a test ended early.
  // Modes are restored before the base class tears down, because tests take write permission away.
  // Links are skipped since chmod follows them and could change a file outside the drive.
  void TearDown() override {
    platform::KbdReleaseAll();
    std::error_code ec;
    for (auto& p : fs::recursive_directory_iterator(drive_, ec))
      if (!p.is_symlink()) chmod(p.path().c_str(), p.is_directory() ? 0755 : 0644);
    BrowseTest::TearDown();
  }
};

TEST_F(CopyEngineTest, ACopyCarriesContentsStampAndAttributes) {
  struct Case {
    const char* name;
    size_t size;
    uint8_t attr;
  } cases[] = {
      {"EMPTY.TXT", 0, 0x20},
      {"RO.TXT", 10, 0x01},
      {"HIDDEN.TXT", 5, 0x02 | 0x20},
      {"BIG.BIN", 200000, 0x20},  // several transfer buffers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The odd second is deliberate: DOS stamps count in steps of two seconds, so the DTA
    // comparison below cannot tell 6:07:08 from 6:07:09. Only the host's st_mtime shows a rounded
    // copy.
    MakeFile(std::string("SRC/") + c.name, c.size, 2003, 4, 5, 6, 7, 9);
    const std::string src = std::string("C:\\SRC\\") + c.name, dst = std::string("C:\\DST\\") + c.name;
    fs::create_directories(Host("DST"));
    ASSERT_EQ(platform::DosSetAttributes(src.c_str(), c.attr), 0);
    // Taken after the attributes are set, so that it describes the source exactly as the copy will
    // meet it.
    const platform::DosDta before = Dta(src);
    ASSERT_EQ(CopyOneFile(dst.c_str(), src.c_str(), SameNameUnasked), CopyDone);
    const platform::DosDta after = Dta(dst);
    EXPECT_EQ(Read(Host("DST/") + c.name), Read(Host("SRC/") + c.name));
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.attr, before.attr);
    EXPECT_EQ(after.time, before.time);
    EXPECT_EQ(after.date, before.date);
    // The host time is the source's own, not rounded to two seconds.
    struct stat s, d;
    ASSERT_EQ(stat((Host("SRC/") + c.name).c_str(), &s), 0);
    ASSERT_EQ(stat((Host("DST/") + c.name).c_str(), &d), 0);
    EXPECT_EQ(d.st_mtime, s.st_mtime);
  }
  EXPECT_EQ(Temporaries(Host("DST")), 0);
}

TEST_F(CopyEngineTest, SameNamePoliciesDecideBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    int16_t policy;
    int destMinute;  // the source is stamped 12:30
    bool readOnly;
    CopyResult want;
  } cases[] = {
      {"newer, equal stamps", SameNameNewer, 30, false, CopySameTime},
      {"newer, destination later the same day", SameNameNewer, 45, false, CopyTargetNewer},
      {"newer, source later", SameNameNewer, 10, false, CopyDone},
      {"skip, destination older", SameNameSkip, 10, false, CopyTargetExists},
      {"overwrite, destination later", SameNameOverwrite, 45, false, CopyDone},
      {"unasked overwrites", SameNameUnasked, 45, false, CopyDone},
      {"overwrite, read-only destination", SameNameOverwrite, 10, true, CopyOpenFailed},
  };
  // Source and destination differ in both letter and length, "nnn" against "ooooo", so a refused
  // copy that still wrote or truncated something would show.
  MakeDatedFile(Host("SRC/A.TXT"), 3, 'n', 2010, 6, 7, 12, 30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, because a case that ends in CopyDone has replaced it. Minute 45 is
    // later than the source's 30, 10 is earlier, and 30 gives equal stamps.
    MakeDatedFile(Host("DST/A.TXT"), 5, 'o', 2010, 6, 7, 12, c.destMinute);
    chmod(Host("DST/A.TXT").c_str(), c.readOnly ? 0444 : 0644);
    EXPECT_EQ(CopyOneFile("C:\\DST\\A.TXT", "C:\\SRC\\A.TXT", c.policy), c.want);
    EXPECT_EQ(Read(Host("DST/A.TXT")), c.want == CopyDone ? "nnn" : "ooooo");
    // Write permission comes back before the next round has to rewrite the file.
    chmod(Host("DST/A.TXT").c_str(), 0644);
  }
}

TEST_F(CopyEngineTest, WhatCannotBeCopiedIsPassedOverWithoutHarm) {
  MakeFile("SRC/A.TXT", 4);
  MakeFile("SRC/B.TXT", 4);
  // A plain open of a FIFO for reading waits for a writer, and there is none here, so an engine
  // that tried it would hang this test.
  ASSERT_EQ(mkfifo(Host("SRC/PIPE").c_str(), 0644), 0);
  // Two DOS paths now lead to one host file. Comparing the path strings would not reveal it, and
  // opening the destination for writing with truncation would empty the source.
  MapDrive(4, drive_);  // E: over the same directory as C:
  struct Case {
    const char* source;
    const char* dest;
    CopyResult want;
  } cases[] = {
      {"C:\\SRC\\NONE.TXT", "C:\\SRC\\X.TXT", CopySourceMissing},
      {"C:\\SRC\\A.TXT", "C:\\GONE\\A.TXT", CopyOpenFailed},  // the destination directory was removed
      {"C:\\SRC\\PIPE", "C:\\SRC\\PIPE2", CopyOpenFailed},
      {"C:\\SRC\\A.TXT", "E:\\SRC\\A.TXT", CopyOpenFailed},  // the same host file: never truncated
  };
  for (const auto& c : cases) {
    int16_t r = CopyOneFile(c.dest, c.source, SameNameOverwrite);
    // For the FIFO either refusal will do: not found by the search, or found but not opened. Both
    // are folded into CopyOpenFailed so that the table can hold one expected value.
    if (std::string(c.source).find("PIPE") != std::string::npos && r == CopySourceMissing) r = CopyOpenFailed;
    EXPECT_EQ(r, c.want) << c.source << " -> " << c.dest;
  }
  EXPECT_EQ(Read(Host("SRC/A.TXT")), "xxxx");
  EXPECT_FALSE(fs::exists(Host("SRC/PIPE2")));
  EXPECT_EQ(Temporaries(Host("SRC")), 0);
}

TEST_F(CopyEngineTest, NoBufferAtAllLeavesTheDestinationAsItWas) {
  MakeFile("SRC/A.TXT", 3000);
  Write(Host("DST/OLD.TXT"), "old");
  // Comes after the files are in place. With no paragraph left, both a new destination and an
  // existing one must be refused before they are touched.
  LeaveMemory(0);
  EXPECT_EQ(CopyOneFile("C:\\DST\\A.TXT", "C:\\SRC\\A.TXT", SameNameOverwrite), CopyNoMemory);
  EXPECT_EQ(CopyOneFile("C:\\DST\\OLD.TXT", "C:\\SRC\\A.TXT", SameNameOverwrite), CopyNoMemory);
  EXPECT_FALSE(fs::exists(Host("DST/A.TXT")));
  EXPECT_EQ(Read(Host("DST/OLD.TXT")), "old");
  EXPECT_EQ(Temporaries(Host("DST")), 0);
  // Gives back the blocks taken above; otherwise the second LeaveMemory would find nothing to
  // leave.
  platform::DosResetArena();
  // A small buffer copies as well as a large one.
  LeaveMemory(20);
  // At most 20 paragraphs of 16 bytes are free, 320 bytes, far less than the 3000 of the file.
  EXPECT_EQ(CopyOneFile("C:\\DST\\A.TXT", "C:\\SRC\\A.TXT", SameNameOverwrite), CopyDone);
  EXPECT_EQ(Read(Host("DST/A.TXT")), std::string(3000, 'x'));
}

TEST_F(CopyEngineTest, EscHeldAsksBeforeTheFile) {
  MakeFile("SRC/A.TXT", 2);
  platform::KbdSetHeld(0x00, true);
  {
    KeyFeed keys({kNKey});
    // N means do not stop, so the copy goes on and fails on the missing directory. The one key
    // used shows that the question came before the destination was opened.
    EXPECT_EQ(CopyOneFile("C:\\DST\\A.TXT", "C:\\SRC\\A.TXT", SameNameOverwrite), CopyOpenFailed);  // no DST yet
    EXPECT_EQ(keys.used(), 1u);
  }
  fs::create_directories(Host("DST"));
  {
    KeyFeed keys({kNKey});
    EXPECT_EQ(CopyOneFile("C:\\DST\\A.TXT", "C:\\SRC\\A.TXT", SameNameOverwrite), CopyDone);
    EXPECT_EQ(keys.used(), 1u);
  }
  {
    KeyFeed keys({kYKey});
    // Y stops the copy, and B.TXT must not even have been created.
    EXPECT_EQ(CopyOneFile("C:\\DST\\B.TXT", "C:\\SRC\\A.TXT", SameNameOverwrite), CopyAborted);
    EXPECT_FALSE(fs::exists(Host("DST/B.TXT")));
  }
  platform::KbdSetHeld(0x00, false);
  // With the key up the feed is empty and must stay untouched: no question is asked.
  KeyFeed none({});
  EXPECT_EQ(CopyOneFile("C:\\DST\\B.TXT", "C:\\SRC\\A.TXT", SameNameOverwrite), CopyDone);
  EXPECT_EQ(none.used(), 0u);
}

TEST_F(CopyEngineTest, ALongHostNameArrivesUnderItsLongName) {
  Write(Host("SRC/Quarterly report (final).txt"), "long");
  // The long-named file is the only one in SRC, so the wildcard finds it and yields its generated
  // 8.3 name, recognised by the '~'.
  const std::string alias = Dta("C:\\SRC\\*.TXT").name;
  ASSERT_NE(alias.find('~'), std::string::npos) << alias;
  // A trap: this file's real host name is the alias itself. The destination path names it and the
  // policy allows overwriting, yet the copy must go to the long name and leave this file alone.
  Write(Host("DST/" + alias), "a file of that 8.3 name");
  const std::string src = "C:\\SRC\\" + alias, dst = "C:\\DST\\" + alias;
  EXPECT_EQ(CopyOneFile(dst.c_str(), src.c_str(), SameNameOverwrite), CopyDone);
  EXPECT_EQ(Read(Host("DST/Quarterly report (final).txt")), "long");
  EXPECT_EQ(Read(Host("DST/" + alias)), "a file of that 8.3 name");
}

// Keeps every reported position, so that a test can check their order as well as the last one.
struct Steps : CopyProgress {
  std::vector<uint64_t> done;
  uint64_t total = 0;
  void Advance(uint64_t d, uint64_t t) override {
    done.push_back(d);
    total = t;
  }
};

// Within one file system the host copies the bytes by itself; into another
// (E:, a tmpfs) they pass through the transfer buffer. Either way the file
// arrives whole and in order, and the progress row moves to its end.
TEST_F(CopyEngineTest, ALargeFileArrivesWholeWithinAndAcrossFileSystems) {
  const std::string other = (root_ / ("other" + std::to_string(getpid()))).string();
  fs::create_directories(other);
  std::string bytes(17 * 1024 * 1024 + 12345, '\0');
  // 251 is prime and does not divide any power-of-two block size, so a block lost, repeated or
  // swapped breaks the pattern. The odd 12345 bytes at the end make the last piece a partial one.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i % 251);
  Write(Host("SRC/LARGE.BIN"), bytes);
  fs::create_directories(Host("DST"));
  // The body returns a description of what went wrong, or an empty string when all is well.
  ExpectInSmallFs(other, 40 << 20, [&]() -> std::string {
    MapDrive(4, other);
    for (const auto& [dest, host] : {std::pair{"C:\\DST\\LARGE.BIN", Host("DST/LARGE.BIN")},
                                     std::pair{"E:\\LARGE.BIN", other + "/LARGE.BIN"}}) {
      Steps steps;
      if (CopyOneFile(dest, "C:\\SRC\\LARGE.BIN", SameNameOverwrite, &steps) != CopyDone) return std::string(dest) + " failed";
      if (Read(host) != bytes) return std::string(dest) + ": other bytes";
      if (steps.done.empty() || steps.done.back() != bytes.size() || steps.total != bytes.size())
        return std::string(dest) + ": progress does not reach the end";
      // Equal neighbours are allowed, steps backwards are not. At least two reports are needed, so
      // a single jump to the end fails.
      if (!std::is_sorted(steps.done.begin(), steps.done.end()) || steps.done.size() < 2)
        return std::string(dest) + ": progress does not move in steps";
    }
    return "";
  });
}

// E: is a tmpfs of 64 KB.
TEST_F(CopyEngineTest, AFullDiskIsFoundBeforeTheCopyOrLeavesTheOldFile) {
  const std::string small = (root_ / ("small" + std::to_string(getpid()))).string();
  fs::create_directories(small);
  MakeFile("SRC/TINY.TXT", 10);
  Write(Host("SRC/BIG.BIN"), std::string(50000, 'b'));
  Write(Host("SRC/BIGGER.BIN"), std::string(1200000, 'g'));
  Write(Host("SRC/HUGE.BIN"), "");
  ASSERT_EQ(truncate(Host("SRC/HUGE.BIN").c_str(), (off_t(1) << 32) + 5), 0);  // 4 GiB + 5, sparse
  ExpectInSmallFs(small, 64 * 1024, [&]() -> std::string {
    MapDrive(4, small);
    platform::DosFreeSpaceExact free{};
    // Drive 5 is E: here, counted from A: as 1, while MapDrive above counts from 0 and calls it 4.
    if (platform::DosGetFreeSpaceExact(5, &free) != 0) return "no free space figures";
    // Exactly the free space: the copy is attempted, and fits.
    Write(Host("SRC/EXACT.BIN"), std::string(free.available_bytes, 'e'));
    if (CopyOneFile("E:\\EXACT.BIN", "C:\\SRC\\EXACT.BIN", SameNameOverwrite) != CopyDone) return "exact size refused";
    if (Read(small + "/EXACT.BIN").size() != free.available_bytes) return "exact copy incomplete";
    // Frees the space again, so that the figure in `free` still holds when the next file is one
    // byte over it.
    fs::remove(small + "/EXACT.BIN");
    // One byte more, and a size past 4 GiB (5 in 32 bits): nothing is created.
    Write(Host("SRC/OVER.BIN"), std::string(free.available_bytes + 1, 'o'));
    if (CopyOneFile("E:\\OVER.BIN", "C:\\SRC\\OVER.BIN", SameNameOverwrite) != CopyDiskFull) return "one byte over";
    if (CopyOneFile("E:\\HUGE.BIN", "C:\\SRC\\HUGE.BIN", SameNameOverwrite) != CopyDiskFull) return "4 GiB + 5";
    if (fs::exists(small + "/OVER.BIN") || fs::exists(small + "/HUGE.BIN")) return "a refused file was created";
    // An overwrite is not tested first: the write falls short, the old file stays.
    Write(small + "/FILL", std::string(40000, 'f'));
    Write(small + "/BIG.BIN", "old contents");
    // Short at the last bytes, and short in the middle of a large file.
    if (CopyOneFile("E:\\BIG.BIN", "C:\\SRC\\BIG.BIN", SameNameOverwrite) != CopyDiskFull) return "short write not seen";
    if (CopyOneFile("E:\\BIG.BIN", "C:\\SRC\\BIGGER.BIN", SameNameOverwrite) != CopyDiskFull) return "short block not seen";
    if (Read(small + "/BIG.BIN") != "old contents") return "old destination damaged";
    // A source on the full disk itself, which the host copies within it.
    Write(small + "/SRC.BIN", std::string(16000, 's'));
    // FILL and SRC.BIN together leave at most 9536 bytes, too few for a second 16000.
    if (CopyOneFile("E:\\BIG.BIN", "E:\\SRC.BIN", SameNameOverwrite) != CopyDiskFull) return "short host copy not seen";
    if (Read(small + "/BIG.BIN") != "old contents") return "old destination damaged by the host copy";
    fs::remove(small + "/SRC.BIN");
    if (Temporaries(small) != 0) return "a temporary was left";
    // With room again, the same file copies afresh.
    fs::remove(small + "/FILL");
    // Without FILL the 50000 new bytes fit even beside the 12 old ones.
    if (CopyOneFile("E:\\BIG.BIN", "C:\\SRC\\BIG.BIN", SameNameOverwrite) != CopyDone) return "retry failed";
    if (Read(small + "/BIG.BIN") != std::string(50000, 'b')) return "retry incomplete";
    return "";
  });
}

}  // namespace
}  // namespace zol::test
