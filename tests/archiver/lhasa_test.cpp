// Our archives read by another reader: Debian's lhasa lists and extracts
// them with ASCII names as they are, Japanese names as their Shift-JIS
// bytes, and every byte of every file.
#include <gtest/gtest.h>

#include "archiver_run.h"
#include "platform/sjis/sjis.h"

namespace archiver::test {
namespace {

TEST(ArchiverAgainstLhasa, LhasaReadsWhatWeWriteByteForByte) {
  if (!HaveProgram("lhasa")) GTEST_SKIP() << "lhasa is not installed";
  const std::string src = TempDir("ours"), dst = TempDir("lhasa");
  std::string source;
  // The two remainders repeat together only after 311000 lines, so the 20000 here are much alike
  // but all different.
  for (int i = 0; i < 20000; ++i) source += "static int f" + std::to_string(i % 311) + "(void) { return " +
                                            std::to_string(i * 7 % 1000) + "; }\n";
  const std::string random = RandomBytes(5 << 20, 5);
  std::string sjis_name;
  // Extraction is expected to give the stored bytes as the file name, so the name to look for on
  // disk is the Shift-JIS one.
  ASSERT_TRUE(platform::Utf8ToSjis("日本語ファイル.txt", &sjis_name));
  const std::vector<std::pair<std::string, std::string>> files = {
      {"MEMO.TXT", "capitals stay capitals\n"},
      {"Mixed.Case", "mixed"},
      {"source.c", source},
      {"empty", ""},
      {"random.bin", random},
      {"日本語ファイル.txt", "本文\n"},
  };
  std::vector<std::string> args{"u", "ours.lzh"};
  for (const auto& [name, bytes] : files) {
    WriteFile(src + "/" + name, bytes);
    args.push_back(name);
  }
  const Outcome u = RunArchiver(src, args);
  ASSERT_EQ(u.rc, 0) << u.output;

  const Outcome t = RunProgram(src, {"lhasa", "t", "ours.lzh"});
  EXPECT_EQ(t.rc, 0) << t.output;
  const Outcome l = RunProgram(src, {"lhasa", "l", "ours.lzh"});
  EXPECT_EQ(l.rc, 0) << l.output;
  // The name ends its line after a space, so the short name empty cannot match inside other text.
  // The Japanese name is checked by extraction alone.
  for (const char* ascii : {"MEMO.TXT", "Mixed.Case", "source.c", "empty", "random.bin"})
    EXPECT_NE(l.output.find(std::string(" ") + ascii + "\n"), std::string::npos) << ascii << "\n" << l.output;

  // Run in dst, so that the files come out there, apart from the originals in src.
  const Outcome x = RunProgram(dst, {"lhasa", "x", src + "/ours.lzh"});
  ASSERT_EQ(x.rc, 0) << x.output;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    // A UTF-8 name that begins outside ASCII has a first byte of 80h or more; the cast matters
    // where char is signed. One such name is in the list, so one sjis_name serves.
    const bool japanese = uint8_t(name[0]) >= 0x80;
    const std::string got = dst + "/" + (japanese ? sjis_name : name);
    ASSERT_TRUE(Exists(got)) << "lhasa made: " << ::testing::PrintToString(Names(dst));
    EXPECT_TRUE(ReadFile(got) == bytes);
  }
  RemoveTree(src);
  RemoveTree(dst);
}

}  // namespace
}  // namespace archiver::test
