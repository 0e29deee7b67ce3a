// The launcher's pure pieces: cutting command lines and lists, quoting for
// /bin/sh, the pager's text handling, and the settings block in ZOL.EXE.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/command_words.h"
#include "launcher/launcher_block.h"
#include "launcher/pager.h"
#include "launcher/spawn.h"
#include "launcher_harness.h"
#include "platform/emm/emm.h"
#include "platform/memory/memory.h"
#include "platform/sjis/sjis.h"

namespace {

using launcher::Word;

// EXPECT rather than ASSERT, because ASSERT returns void and cannot be used in a function with a
// result; a failed conversion is reported and the test goes on.
std::string Sjis(const char* utf8) {
  std::string out;
  EXPECT_TRUE(platform::Utf8ToSjis(utf8, &out)) << utf8;
  return out;
}

// Words as text, operators in angle brackets.
std::vector<std::string> Cut(const std::string& line) {
  std::vector<std::string> out;
  // The brackets tell an operator from the same character inside quotes: the operator ">" comes
  // out as "<>>", a quoted one as plain text.
  for (const Word& w : launcher::SplitWords(line)) out.push_back(w.op ? "<" + w.text + ">" : w.text);
  return out;
}

TEST(SplitWords, CutsAtBlanksQuotesAndOperators) {
  using V = std::vector<std::string>;
  // Quotes join what they touch, so x"y z" is one word, and an empty pair still gives a word, the
  // empty one.
  struct Case {
    std::string line;
    V words;
  } cases[] = {
      {"  type\tA.TXT  ", {"type", "A.TXT"}},
      {"edit \"my file.txt\" x\"y z\"", {"edit", "my file.txt", "xy z"}},
      {"\"\"", {""}},
      {"dir>OUT.TXT", {"dir", "<>>", "OUT.TXT"}},
      {"sort <IN >>OUT | more", {"sort", "<<>", "IN", "<>>>", "OUT", "<|>", "more"}},
      {"echo \"a|b > c\"", {"echo", "a|b > c"}},
      // Trail bytes 7Ch and 5Ch and a lead byte before a space.
      {Sjis("argdump ポ.TXT 表\\"), {"argdump", Sjis("ポ.TXT"), Sjis("表\\")}},
      {Sjis("ソ ソ"), {Sjis("ソ"), Sjis("ソ")}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cut(c.line), c.words) << c.line;
}

TEST(SplitWords, DosPathsAndWildcardsAreTold) {
  // In Shift-JIS 表 is 95h 5Ch, so its second byte looks like a backslash. 表.TXT must not count as
  // a DOS path for that byte, while 表\中 has a real backslash after the character.
  struct Case {
    std::string word;
    bool dos_path;
  } cases[] = {
      {"C:\\X", true}, {"c:", true}, {"SUB\\FILE", true}, {"FILE.TXT", false}, {"/tmp/x", false},
      {"C:/x", false}, {Sjis("表.TXT"), false}, {Sjis("表\\中"), true}, {"-x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::LooksLikeDosPath(c.word), c.dos_path) << c.word;
  // Only the second member differs in kind from the "A?.C" word below: set, it keeps the asterisk
  // from counting as a wildcard.
  Word quoted{"*.C", true, false};
  EXPECT_FALSE(launcher::HasWildcard(quoted));
  EXPECT_TRUE(launcher::HasWildcard(Word{"A?.C", false, false}));
  EXPECT_FALSE(launcher::HasWildcard(Word{Sjis("ソ"), false, false}));  // no byte is "?" or "*"
}

TEST(ShellQuote, EveryByteStaysLiteralForTheShell) {
  const char* texts[] = {"plain", "a b", "it's", "'", "''", "$(id)", "`id`", "a;b|c&d", "$HOME", "*", "\\n", "-n",
                         "日本語", "x\ny"};
  for (const char* t : texts) {
    // The text goes through "%s", so printf does not interpret backslashes or a leading "-n" in
    // it, and no newline is added; what arrives on descriptor 3 can be compared byte for byte.
    std::string script = "printf %s " + launcher::ShellQuote(t) + " >&3";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 3);
      execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
      // Reached only if the exec fails. _exit keeps the forked copy from running on into the
      // remaining tests, and the parent then sees empty output, which fails the comparison.
      _exit(127);
    }
    // The parent must drop its own write end first, or the read loop below would wait for an end
    // of file that cannot come.
    close(fds[1]);
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(got, t);
  }
}

TEST(CommandList, EndsAtTheEmptyLineAndNeverRunsACutLine) {
  // The block is zero-filled to its full size, so in a larger block the padding also supplies
  // NULs. The case of 7 bytes in a block of 7 has none after "cdef", which is what makes that line
  // a cut one.
  auto block = [](const std::string& bytes, size_t size) {
    std::vector<uint8_t> b(size, 0);
    std::memcpy(b.data(), bytes.data(), std::min(size, bytes.size()));
    return b;
  };
  using V = std::vector<std::string>;
  // In the first case offset 2 skips "xx"; "ab" and "cd" follow, and the second NUL after "cd" is
  // the empty line that ends the list. Offset 20 in a block of 16 must give no lines instead of a
  // read past the end.
  struct Case {
    const char* what;
    std::string bytes;
    size_t size;
    size_t offset;
    V lines;
  } cases[] = {
      {"two lines", std::string("xxab\0cd\0\0", 9), 32, 2, {"ab", "cd"}},
      {"an empty line ends it", std::string("ab\0\0cd\0\0", 8), 16, 0, {"ab"}},
      {"empty list", std::string("\0", 1), 8, 0, {}},
      {"a last line without its NUL is cut", std::string("ab\0cdef", 7), 7, 0, {"ab"}},
      {"the list beyond the block", "", 16, 20, {}},
  };
  for (const Case& c : cases) {
    auto b = block(c.bytes, c.size);
    EXPECT_EQ(launcher::SplitCommandList(b.data(), b.size(), c.offset), c.lines) << c.what;
  }
}

// The words read and written around each run touch page 0 alone; a command
// list that lies in a later page must still be read whole after them.
TEST(LauncherBlock, WordsInPageZeroAndAListInALaterPage) {
  // A writable array, since mkdtemp puts the chosen name into it in place.
  char tmpl[] = "/tmp/zol-block-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  setenv("ZOL_EMM_DIR", (dir + "/emm").c_str(), 1);
  {
    // The inner scope destroys the store before the directory holding its page file is removed.
    launcher::LauncherBlockStore block;
    ASSERT_EQ(block.Allocate(3), 0);
    ASSERT_TRUE(block.ems());
    // With EMS pages of 16 KB this is 4000h + 40h = 4040h, which still fits the 16-bit offset that
    // ReadCommandList takes.
    const size_t listOffset = platform::kEmsPageSize + 0x40;  // in logical page 1
    const std::string list("dir\0ver\0\0", 9);
    const std::string start = "A:\\WORK";
    // Logical pages 0 and 1 go to physical pages 0 and 1, so they lie side by side in the frame
    // and listOffset can be counted straight from its start.
    ASSERT_EQ(platform::EmmMapPage(block.handle(), 0, 0), platform::kEmsOk);
    ASSERT_EQ(platform::EmmMapPage(block.handle(), 1, 1), platform::kEmsOk);
    uint8_t* frame = platform::FarPtr(platform::kEmsFrameFar);
    std::memcpy(frame + offsetof(zol::LauncherBlock, startDir), start.c_str(), start.size() + 1);
    std::memcpy(frame + listOffset, list.data(), list.size());
    // Unmapped again so that the calls below have to map what they need and cannot succeed on
    // mappings left over from this setup.
    platform::EmmMapPage(block.handle(), 0, platform::kEmsUnmap);
    platform::EmmMapPage(block.handle(), 1, platform::kEmsUnmap);

    // The second round repeats the page 0 accesses after a list has been read from page 1. The two
    // requests differ, so a stale word from the first round would show.
    for (int16_t request : {zol::kRequestRunList, zol::kRequestQuit}) {
      ASSERT_TRUE(block.WriteRequest(request));
      int16_t read = 0;
      ASSERT_TRUE(block.ReadRequest(&read));
      EXPECT_EQ(read, request);
      std::string startDir;
      ASSERT_TRUE(block.ReadStartDir(&startDir));
      EXPECT_EQ(startDir, start);
      EXPECT_EQ(block.ReadCommandList(uint16_t(listOffset)), (std::vector<std::string>{"dir", "ver"}));
    }
    // The pages stay mapped between runs, but a handle that has gone is
    // still told.
    const std::string pages = dir + "/emm/" + std::to_string(block.handle()) + ".pages";
    ASSERT_EQ(std::rename(pages.c_str(), (pages + ".gone").c_str()), 0);
    int16_t read = 0;
    EXPECT_FALSE(block.ReadRequest(&read));
    EXPECT_FALSE(block.WriteRequest(zol::kRequestQuit));
    // Put back before Free, so that the handle is whole when it is released; the write after Free
    // must then fail because the block is gone, not because the file is.
    ASSERT_EQ(std::rename((pages + ".gone").c_str(), pages.c_str()), 0);
    block.Free();
    EXPECT_FALSE(block.WriteRequest(zol::kRequestQuit));
  }
  std::filesystem::remove_all(dir);
}

TEST(Pager, TextIsUtf8WhenValidElseShiftJis) {
  // The overlong and surrogate cases take their expected text from SjisToUtf8, so they check that
  // the fallback is chosen, not how it decodes. "\x1a" and "cd" are separate literals because a
  // hex escape would otherwise swallow the "c" and "d".
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-8", "日本語\n", "日本語\n"},
      {"Shift-JIS", Sjis("日本語\n"), "日本語\n"},
      {"ASCII", "plain\r\n", "plain\r\n"},
      {"end-of-file mark", std::string("ab\x1a" "cd", 5), "ab"},
      {"overlong UTF-8 is not UTF-8", std::string("\xC0\xAF", 2), platform::SjisToUtf8(std::string("\xC0\xAF", 2))},
      {"a surrogate is not UTF-8", std::string("\xED\xA0\x80", 3), platform::SjisToUtf8(std::string("\xED\xA0\x80", 3))},
      {"half-width katakana", std::string("\xB1\xB2", 2), "ｱｲ"},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::DecodeText(c.bytes), c.text) << c.what;
}

TEST(Pager, LinesWrapByColumnsAndControlsAreShown) {
  using V = std::vector<std::string>;
  // A wide character takes two columns: after "ab" only one of three is left, so 日 moves to the
  // next line, and 本 does not fit beside it. Tab stops are 8 columns apart, so "a" is followed by
  // 7 spaces. Two newlines give two empty lines, not three, as a newline ends a line and does not
  // open another.
  struct Case {
    const char* what;
    std::string text;
    int columns;
    V lines;
  } cases[] = {
      {"CR LF and LF", "a\r\nb\nc", 10, {"a", "b", "c"}},
      {"wrap", "abcdefg", 3, {"abc", "def", "g"}},
      {"a wide character never splits", "ab日本", 3, {"ab", "日", "本"}},
      {"tab to the next stop", "a\tb", 20, {"a       b"}},
      {"escape and bell are shown, not sent", "x\x1b[2J\a", 20, {"x^[[2J^G"}},
      {"a lone CR", "a\rb", 20, {"a^Mb"}},
      {"C1 control", "a\xC2\x9B" "b", 20, {"a\xEF\xBF\xBD" "b"}},
      {"empty lines stay", "\n\n", 5, {"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::LayoutLines(c.text, c.columns), c.lines) << c.what;
}

TEST(RunProgram, TheProgramAndTheLauncherKeepEveryProcessorTheyMayUse) {
  // nproc counts the processors in the affinity mask a process inherits, so a mask narrowed for
  // the start and left that way would lower the number the program reports.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one processor: nothing to lose";
  const std::string out = ::testing::TempDir() + "/run_program_cpus";
  // Counted after the start is over, in a process the program starts later.
  const launcher::ProgramRun run =
      launcher::RunProgram("/bin/sh", {"sh", "-c", "sleep 0.2; nproc > '" + out + "'"});
  ASSERT_TRUE(run.started);
  std::stringstream counted;
  counted << std::ifstream(out).rdbuf();
  // The leading "0" lets stoi return 0 for an empty file instead of throwing; "8" read as "08" is
  // still 8 in base 10.
  EXPECT_EQ(std::stoi("0" + counted.str()), CPU_COUNT(&before));
  cpu_set_t after;
  ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
  // The launcher's side is compared as a whole mask, since an equal count could hide different
  // processors.
  EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

TEST(SettingsBlock, SignatureOnceWithTheShippedWords) {
  std::string image = launcher_test::ReadFile(ZOL_EXE);
  std::string sig("zol98\0", 6);
  size_t at = image.find(sig);
  ASSERT_NE(at, std::string::npos);
  // Searched without the NUL, so even a longer text beginning with "zol98" further on counts as a
  // second hit.
  EXPECT_EQ(image.find("zol98", at + 1), std::string::npos);
  // The last word starts 132 bytes after the signature and takes two, hence 134.
  ASSERT_LE(at + 134, image.size());
  // Words are little-endian: bytes 03h 00h give 3. The casts to uint8_t keep bytes from 80h up
  // from being sign-extended.
  auto word = [&](size_t off) { return uint8_t(image[at + off]) | (uint8_t(image[at + off + 1]) << 8); };
  EXPECT_EQ(word(128), 3);  // EMMpages
  EXPECT_EQ(word(130), 1);  // TextBackup
  EXPECT_EQ(word(132), 1);  // BeepFlg
}

}  // namespace
