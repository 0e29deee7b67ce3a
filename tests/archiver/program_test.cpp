// ZOLLZH.EXE as users run it: u, x and l on real directories.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archiver_run.h"

namespace archiver::test {
namespace {

// A file that cannot be examined gives -1, which none of the stamps set here equals.
int64_t MtimeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? int64_t(st.st_mtime) : -1;
}

// Sets access and modification time to a whole second, the unit MtimeOf compares in. The ASSERT
// leaves only this helper when it fails; the calling test goes on.
void SetMtime(const std::string& path, int64_t t) {
  struct timespec ts[2] = {{time_t(t), 0}, {time_t(t), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
}

// Gives each test two directories of its own: archives are made in src_ and mostly unpacked in
// dst_, so that an extracted file is not mistaken for its original. TearDown runs after a failed
// ASSERT too, and removes whatever directories the members name by then.
class ArchiverProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = TempDir("src");
    dst_ = TempDir("dst");
  }
  void TearDown() override {
    RemoveTree(src_);
    RemoveTree(dst_);
  }
  std::string src_, dst_;
};

TEST_F(ArchiverProgram, FilesOfEveryKindComeBackWholeWithTheirStamps) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i % 97) + " of a text file\r\n";
  std::string binary;
  // The counter stays below 65536, so on a little-endian machine these two bytes hold it whole,
  // 100000 bytes in all.
  for (uint32_t i = 0; i < 50000; ++i) binary.append(reinterpret_cast<const char*>(&i), 2);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"readme.txt", text},
      {"Data.BIN", binary},
      {"zero", ""},
      {"random.dat", RandomBytes(5 << 20, 9)},
      {"日本語の名前.txt", "漢字のテキスト\n"},
      {"ｶﾀｶﾅ表.csv", "a,b\n"},
  };
  std::vector<std::string> args{"u", "ARC"};
  int64_t stamp = 1600000000;
  for (const auto& [name, bytes] : files) {
    WriteFile(src_ + "/" + name, bytes);
    // The first stamp is 1600003601 and each later one 3601 seconds more, so odd and even seconds
    // both occur; a stamp kept in the two-second steps of MS-DOS would fail.
    SetMtime(src_ + "/" + name, stamp += 3601);
    args.push_back(name);
  }
  Outcome u = RunArchiver(src_, args);
  ASSERT_EQ(u.rc, 0) << u.output;
  ASSERT_TRUE(Exists(src_ + "/ARC.LZH")) << "the extension is added";

  Outcome x = RunArchiver(dst_, {"x", src_ + "/ARC"});
  ASSERT_EQ(x.rc, 0) << x.output;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadFile(dst_ + "/" + name) == bytes);
    EXPECT_EQ(MtimeOf(dst_ + "/" + name), MtimeOf(src_ + "/" + name));
  }
  Outcome l = RunArchiver(src_, {"l", "ARC.LZH"});
  EXPECT_EQ(l.rc, 0);
  EXPECT_NE(l.output.find("日本語の名前.txt"), std::string::npos) << l.output;
  EXPECT_NE(l.output.find("6 files"), std::string::npos) << l.output;
}

TEST_F(ArchiverProgram, EntriesAreStoredUnderTheirBaseNamesAndUpdatedOnlyWhenNewer) {
  WriteFile(src_ + "/sub/a.txt", "first");
  WriteFile(src_ + "/b.txt", "bee");
  SetMtime(src_ + "/sub/a.txt", 1000000000);
  ASSERT_EQ(RunArchiver(src_, {"u", "two.lzh", "sub/a.txt", "b.txt"}).rc, 0);

  WriteFile(src_ + "/sub/a.txt", "second");
  SetMtime(src_ + "/sub/a.txt", 1000000100);
  WriteFile(src_ + "/b.txt", "older");
  // The stored b.txt has the time of its writing in the first round; 100 seconds after the start
  // of 1970 is older, so the new text must not get in.
  SetMtime(src_ + "/b.txt", 100);
  // a.txt is named by its full path now and was sub/a.txt before; both come down to the entry
  // a.txt, which is replaced, not doubled.
  Outcome u = RunArchiver(src_, {"u", "two.lzh", src_ + "/sub/a.txt", "b.txt"});
  EXPECT_EQ(u.rc, 0) << u.output;
  EXPECT_NE(u.output.find("b.txt: not newer, kept"), std::string::npos) << u.output;

  ASSERT_EQ(RunArchiver(dst_, {"x", src_ + "/two.lzh"}).rc, 0);
  EXPECT_EQ(Names(dst_), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(ReadFile(dst_ + "/a.txt"), "second");
  EXPECT_EQ(ReadFile(dst_ + "/b.txt"), "bee");

  // Names after the archive pick entries, ASCII case aside.
  const std::string only = TempDir("only");
  ASSERT_EQ(RunArchiver(only, {"x", src_ + "/two.lzh", "A.TXT"}).rc, 0);
  EXPECT_EQ(Names(only), std::vector<std::string>{"a.txt"});
  RemoveTree(only);
}

TEST_F(ArchiverProgram, AnExistingFileIsKeptUnlessForcedAndALinkIsNeverFollowed) {
  WriteFile(src_ + "/keep.txt", "from the archive");
  WriteFile(src_ + "/link.txt", "from the archive too");
  ASSERT_EQ(RunArchiver(src_, {"u", "a", "keep.txt", "link.txt"}).rc, 0);
  WriteFile(dst_ + "/keep.txt", "mine");
  const std::string outside = src_ + "/outside.txt";
  WriteFile(outside, "outside");
  ASSERT_EQ(symlink(outside.c_str(), (dst_ + "/link.txt").c_str()), 0);

  // The run without -f must come first, as the forced one overwrites keep.txt.
  for (bool force : {false, true}) {
    SCOPED_TRACE(force ? "with -f" : "without -f");
    std::vector<std::string> args{"x"};
    if (force) args.push_back("-f");
    args.push_back(src_ + "/a.LZH");
    Outcome x = RunArchiver(dst_, args);
    // Without -f neither file is extracted, which gives 2; with it keep.txt is written and the
    // link is refused, which gives 1.
    EXPECT_EQ(x.rc, force ? 1 : 2) << x.output;
    const char* kept = force ? "link.txt: exists as a link or a directory, left as it is"
                             : "link.txt: exists, not overwritten (-f overwrites)";
    EXPECT_NE(x.output.find(kept), std::string::npos) << x.output;
    EXPECT_EQ(ReadFile(dst_ + "/keep.txt"), force ? "from the archive" : "mine");
    EXPECT_EQ(ReadFile(outside), "outside");
    struct stat st;
    // lstat looks at the link itself; stat would report the file behind it.
    ASSERT_EQ(lstat((dst_ + "/link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

TEST_F(ArchiverProgram, ADamagedEntryReportsACrcErrorAndLeavesNoFile) {
  WriteFile(src_ + "/good.txt", "a good file, a good file, a good file");
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "damaged soon " + std::to_string(i) + "\n";
  WriteFile(src_ + "/bad.txt", text);
  WriteFile(src_ + "/last.txt", "after the damage");
  ASSERT_EQ(RunArchiver(src_, {"u", "d", "good.txt", "bad.txt", "last.txt"}).rc, 0);
  std::string archive = ReadFile(src_ + "/d.LZH");
  const size_t at = archive.find("bad.txt");
  ASSERT_NE(at, std::string::npos);
  // The 2000 lines pack to far more than 200 bytes, so the offset passes the rest of the header
  // and stays in the data. The header is unharmed, so its packed size still leads to last.txt.
  archive[at + 200] ^= 0x55;  // inside bad.txt's data
  WriteFile(src_ + "/d.LZH", archive);

  Outcome x = RunArchiver(dst_, {"x", src_ + "/d.LZH"});
  EXPECT_EQ(x.rc, 1) << x.output;
  EXPECT_NE(x.output.find("bad.txt: CRC error"), std::string::npos) << x.output;
  EXPECT_EQ(Names(dst_), (std::vector<std::string>{"good.txt", "last.txt"})) << "no half-written file";

  // Cut short inside the last entry: what came before is extracted, the cut is named.
  RemoveTree(dst_);
  // A fresh directory keeps good.txt of the first run from passing for this one's; held in dst_,
  // it is removed by TearDown.
  dst_ = TempDir("dst");
  WriteFile(src_ + "/cut.lzh", archive.substr(0, archive.size() - 5));
  x = RunArchiver(dst_, {"x", src_ + "/cut.lzh"});
  EXPECT_EQ(x.rc, 1) << x.output;
  // The header of last.txt is whole and counts as the third entry read, though its data is cut.
  // bad.txt is still damaged in this copy, so good.txt alone comes out.
  EXPECT_NE(x.output.find("cut.lzh: damaged or cut short (entries read: 3)"), std::string::npos) << x.output;
  EXPECT_EQ(Names(dst_), (std::vector<std::string>{"good.txt"}));
}

TEST_F(ArchiverProgram, WrongUseChangesNothing) {
  WriteFile(src_ + "/not.lzh", "this is not an archive at all, just text");
  WriteFile(src_ + "/f.txt", "f");
  // absent gains .LZH in its message, while not.lzh, which has its extension, is looked up as
  // given. f.txt exists, so the cases that name it fail for the reason in says.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command"},
      {{"q", "a"}, "unknown command"},
      {{"u", "new"}, "no files to add"},
      {{"u", "-f", "new", "f.txt"}, "-f belongs to x"},
      {{"u", "not.lzh", "f.txt"}, "not a sound LZH archive"},
      {{"u", "new", "missing.txt"}, "missing.txt: no such file"},
      {{"x", "absent"}, "absent.LZH: cannot be read"},
      {{"l", "not.lzh"}, "not an LZH archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    Outcome r = RunArchiver(src_, c.args);
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  // A refused u must not leave new.LZH or a temporary file behind.
  EXPECT_EQ(Names(src_), (std::vector<std::string>{"f.txt", "not.lzh"}));
  EXPECT_EQ(ReadFile(src_ + "/not.lzh"), "this is not an archive at all, just text");
}

}  // namespace
}  // namespace archiver::test
