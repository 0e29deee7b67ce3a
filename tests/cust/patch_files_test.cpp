// The customizer on a program directory of its own: what it writes into the
// two executables, and that a failing run writes nothing it should not.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "cust/zolcust.h"
#include "platform/sjis/sjis.h"
#include "program_dir_fixture.h"

namespace zol::test {
namespace {

// The messages are written in UTF-8 here and come out of the customizer in Shift-JIS.
std::string Sjis(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(platform::Utf8ToSjis(utf8, &out));
  return out;
}

const std::string kDone = "ＺＯＬのカスタマイズが完了しました。\n";

using PatchTest = ProgramDirTest;

// Both texts must parse to the values built into the executables. The second pass works on the
// files the first one left, so it also shows that a repeated run changes nothing.
TEST_F(PatchTest, TheShippedSettingsChangeNoByteOfEitherExecutable) {
  // As shipped (Shift-JIS, CR LF) and as kept in the tree (UTF-8, LF).
  for (const std::string& cfg : {ReadBytes(fs::path(ZOL_PROGRAM_DIR) / "ZOL.CFG"), ShippedSource()}) {
    WriteCfg(cfg);
    std::string out;
    EXPECT_EQ(RunZolcust(Self(), &out), kCustDone) << out;
    EXPECT_EQ(out, Sjis(kDone));
    EXPECT_TRUE(LauncherUnchanged());
    EXPECT_TRUE(MainUnchanged());
  }
}

// Each changed line uses another form the readers accept: a key in lower case, no blanks round
// "=", a short bit pattern, a negative number, a remark after a path.
TEST_F(PatchTest, SettingsLandInBothFilesWhoseStampsAndModesStay) {
  std::string cfg = ShippedSource();
  cfg = WithLine(cfg, "EMMpages", "EMMpages = 0");
  cfg = WithLine(cfg, "BeepFlg", "beepflg=0");
  cfg = WithLine(cfg, "Editor", "editor=vi");
  cfg = WithLine(cfg, "ViewMode", "ViewMode = 1111");
  cfg = WithLine(cfg, "Color_Frame", "Color_Frame = 11000101");
  cfg = WithLine(cfg, "QVLine", "QVLine = -2");
  cfg = WithLine(cfg, "TreeDrive", "TreeDrive = 10000000000000000000000000000011");
  cfg = WithLine(cfg, "TreePath", "TreePath = B:\\TREES    the tree files");
  // The second @A line replaces the first, and the missing newline at the end must not lose it.
  cfg += ".C   edit $c\n@A ls -l\n@A ls -la";  // the last line without a newline
  WriteCfg(cfg);
  // Differs from the 0755 of ZOL.EXE, so a mode that is set to a fixed value instead of being kept
  // is noticed.
  ASSERT_EQ(chmod((dir_ / "ZOLMAIN.EXE").c_str(), 0750), 0);
  std::string out;
  ASSERT_EQ(RunZolcust(Self(), &out), kCustDone) << out;

  LauncherWords w = LauncherBlockWords();
  EXPECT_EQ(w.EMMpages, 0);
  EXPECT_EQ(w.TextBackup, 1);
  EXPECT_EQ(w.BeepFlg, 0);
  ConfigBlock b = MainBlock();
  EXPECT_STREQ(b.Editor, "vi");
  // "1111" fills bits 7 to 4 and leaves the rest clear: F0h, with a high byte of 0.
  EXPECT_EQ(b.ViewMode, 0x00F0);
  EXPECT_EQ(b.Colors[Color_Frame], 0x00C5);
  EXPECT_EQ(b.BeepFlg, 0);
  // Stored as the 16 bits FFFEh and read back through a signed field.
  EXPECT_EQ(b.QVLine, -2);
  EXPECT_EQ(b.TreeDrive, 0x80000003u);
  EXPECT_STREQ(b.TreePath, "B:\\TREES\\");
  EXPECT_EQ(std::string(b.ExtTable[0], 3), "C  ");
  EXPECT_STREQ(b.ExtTable[0] + 3, "edit $c");
  EXPECT_STREQ(b.MacroTable[MacroIndexOfLetter('A')], "ls -la");
  // Not set by this test; it comes from the shipped settings.
  EXPECT_STREQ(b.MacroTable[MacroIndexOfLetter('z')], "zolcust");

  for (const char* name : {"ZOL.EXE", "ZOLMAIN.EXE"}) {
    struct stat st;
    ASSERT_EQ(stat((dir_ / name).c_str(), &st), 0);
    // kOldTime is compared after a run that did write to both files, so the customizer has to put
    // the time stamp back.
    EXPECT_EQ(st.st_mtime, kOldTime) << name;
    EXPECT_EQ(st.st_mode & 07777, std::string(name) == "ZOL.EXE" ? 0755u : 0750u) << name;
  }
  // Nothing but the four files is left in the directory.
  int entries = 0;
  // Anything that is no regular file counts 100, so it can never make up the expected 3. A
  // temporary file left behind would give 4.
  for (const auto& e : fs::directory_iterator(dir_)) entries += e.is_regular_file() ? 1 : 100;
  EXPECT_EQ(entries, 3);

  // The next run with the shipped settings puts everything back, the
  // extension table emptied again.
  WriteCfg(ShippedSource());
  // The extension entry, both macros and all changed values must go back to the shipped bytes, so
  // entries no longer named in the file have to be cleared.
  ASSERT_EQ(RunZolcust(Self(), &out), kCustDone) << out;
  EXPECT_TRUE(LauncherUnchanged());
  EXPECT_TRUE(MainUnchanged());
}

// One row for each group of readers, with the exit code that tells which group failed. The values
// are the shortest ones over a limit, or a key whose line is gone or has no "=".
TEST_F(PatchTest, AFailingReaderWritesNothingOfTheFileItWorksOn) {
  const std::string s32(32, 'e'), c61(61, 'x'), c64(64, 'm'), p65(65, 'P');
  struct Case {
    std::string key, line;  // the line put in the place of the key's
    std::string extra;      // lines added at the end
    int code;
    std::string message;  // UTF-8
  } cases[] = {
      {"EMMpages", "", "", kCustCommandOrLauncher, "環境設定データが見つかりません。 (EMMpages)\n"},
      {"Editor", "Editor = " + s32, "", kCustCommandOrLauncher, "コマンド文字列オーバー (MAX:31) : Editor = " + s32 + "\n"},
      {"ScrSaver", "ScrSaver saver", "", kCustCommandOrLauncher, "環境設定データが見つかりません。 (ScrSaver)\n"},
      {"Pack", "Pack = lha u", ".TXT " + c61 + "\n", kCustExtensions, "拡張子コマンド文字列オーバー (MAX:60) : " + c61 + "\n"},
      {"Pack", "Pack = lha u", "@q " + c64 + "\n", kCustMacros, "マクロコマンド文字列オーバー (MAX:63) : " + c64 + "\n"},
      {"Color_DBInpCsr", "", "", kCustColours, "環境設定データが見つかりません。 (Color_DBInpCsr)\n"},
      {"SortKey4", "", "", kCustFlagsAndSort, "環境設定データが見つかりません。 (SortKey4)\n"},
      {"SSTime", "", "", kCustNumbers, "環境設定データが見つかりません。 (SSTime)\n"},
      {"TreeDrive", "TreeDrive = 0000000000000000000000000000000", "", kCustTreeDrive,
       "データが異常です。 (TreeDrive = 0000000000000000000000000000000)\n"},
      {"TreeDrive", "TreeDrive = 00000000000000000000000000000002", "", kCustTreeDrive,
       "データが異常です。 (TreeDrive = 00000000000000000000000000000002)\n"},
      {"TreePath", "TreePath = " + p65, "", kCustTreePath, "データが異常です。 (TreePath = " + p65 + ")\n"},
  };
  for (const Case& c : cases) {
    // A changed EMMpages shows whether ZOL.EXE was written.
    std::string cfg = WithLine(ShippedSource(), c.key, c.line) + c.extra;
    // The executable as built holds 3, so a 2 found afterwards proves that ZOL.EXE was written.
    // The EMMpages row has to keep its missing line.
    if (c.key != "EMMpages") cfg = WithLine(cfg, "EMMpages", "EMMpages = 2");
    WriteCfg(cfg);
    std::string out;
    EXPECT_EQ(RunZolcust(Self(), &out), c.code) << c.line;
    EXPECT_EQ(out, Sjis(c.message)) << c.line;
    // The main program's image is written only after all of its readers have succeeded, so even a
    // failure in the last one, TreePath, leaves the file as it was.
    EXPECT_TRUE(MainUnchanged()) << c.line;
    // ZOL.EXE is patched first; only its own failure leaves it alone.
    if (c.key == "EMMpages") {
      EXPECT_TRUE(LauncherUnchanged());
    } else {
      EXPECT_EQ(LauncherBlockWords().EMMpages, 2) << c.line;
    }
    // The next row must start from 3 again, or a 2 left over from this one would pass for its own.
    WriteBytes(dir_ / "ZOL.EXE", launcher_);
  }
}

// Whatever is not a regular file is reported like a missing one. The FIFO has no writer, and a
// plain blocking open of it for reading would hang the test. An empty file and a huge line are
// usable files that lack the first key asked for.
TEST_F(PatchTest, SettingsFilesThatCannotBeUsed) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, which is what lets them convert to this plain function pointer.
    void (*make)(const fs::path& cfg);
    int code;
    std::string message;
  } cases[] = {
      {"missing", [](const fs::path& p) { fs::remove(p); }, kCustNoCfg, "\"ZOL.CFG\" が同じディレクトリにありません。\n"},
      {"a directory", [](const fs::path& p) { fs::remove(p), fs::create_directory(p); }, kCustNoCfg,
       "\"ZOL.CFG\" が同じディレクトリにありません。\n"},
      {"a FIFO", [](const fs::path& p) { fs::remove(p), mkfifo(p.c_str(), 0600); }, kCustNoCfg,
       "\"ZOL.CFG\" が同じディレクトリにありません。\n"},
      {"empty", [](const fs::path& p) { WriteBytes(p, ""); }, kCustCommandOrLauncher,
       "環境設定データが見つかりません。 (EMMpages)\n"},
      {"10 MB of one line", [](const fs::path& p) { WriteBytes(p, std::string(10 << 20, 'E')); },
       kCustCommandOrLauncher, "環境設定データが見つかりません。 (EMMpages)\n"},
  };
  for (const Case& c : cases) {
    c.make(dir_ / "ZOL.CFG");
    std::string out;
    EXPECT_EQ(RunZolcust(Self(), &out), c.code) << c.what;
    EXPECT_EQ(out, Sjis(c.message)) << c.what;
    // The settings are read before either executable is touched.
    EXPECT_TRUE(LauncherUnchanged()) << c.what;
    EXPECT_TRUE(MainUnchanged()) << c.what;
    // Clears the name for the next row, whether it now holds a file, a directory, a FIFO or
    // nothing.
    fs::remove_all(dir_ / "ZOL.CFG");
  }
}

// The launcher is patched before the main program, so a fault in ZOL.EXE keeps both files as they
// were, while one in ZOLMAIN.EXE comes too late to stop the launcher's change.
TEST_F(PatchTest, ExecutablesThatCannotBePatched) {
  const std::string cfg = WithLine(ShippedSource(), "EMMpages", "EMMpages = 2");
  // Position of the block in the main program, needed to cut the file in the middle of it.
  const size_t block = main_.find(std::string("zol98\0", 6));
  ASSERT_NE(block, std::string::npos);
  struct Case {
    const char* what;
    const char* file;
    int code;
    bool launcher_patched;
    std::string message;
  } cases[] = {
      {"ZOL.EXE read-only", "ZOL.EXE", kCustNoExecutable, false, "\"ZOL.EXE\" が同じディレクトリにありません。\n"},
      {"ZOL.EXE missing", "ZOL.EXE", kCustNoExecutable, false, "\"ZOL.EXE\" が同じディレクトリにありません。\n"},
      {"ZOLMAIN.EXE read-only", "ZOLMAIN.EXE", kCustNoExecutable, true,
       "\"ZOLMAIN.EXE\" が同じディレクトリにありません。\n"},
      {"no signature", "ZOLMAIN.EXE", kCustNoBlock, true, "データ領域が見つかりません。(ZOLMAIN.EXE)\n"},
      {"truncated", "ZOLMAIN.EXE", kCustNoBlock, true, "データ領域が見つかりません。(ZOLMAIN.EXE)\n"},
      {"ZOL.EXE without signature", "ZOL.EXE", kCustNoBlock, false, "データ領域が見つかりません。(ZOL.EXE)\n"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir_ / c.file;
    const std::string what = c.what;
    // `before` is what the file must hold after the run; the rows that damage the content replace
    // it with the damaged bytes.
    std::string before = ReadBytes(file);
    if (what.find("read-only") != std::string::npos) {
      ASSERT_EQ(chmod(file.c_str(), 0555), 0);
    } else if (what == "ZOL.EXE missing") {
      fs::remove(file);
    } else if (what == "truncated") {
      // Keeps the signature but only 100 bytes of the block, so finding the signature is not
      // enough: the whole block has to fit in the file.
      before = main_.substr(0, block + 100);
    } else {
      before = ReadBytes(file);
      size_t at = before.find("zol98");
      ASSERT_NE(at, std::string::npos);
      // A single changed byte is enough; the signature is compared with regard to case.
      before[at] = 'Z';
    }
    // Only the rows with changed content are written. The read-only file could not be, and the
    // missing one must stay missing.
    if (what == "truncated" || what.find("signature") != std::string::npos) WriteBytes(file, before);
    WriteCfg(cfg);
    std::string out;
    EXPECT_EQ(RunZolcust(Self(), &out), c.code) << c.what;
    EXPECT_EQ(out, Sjis(c.message)) << c.what;
    if (fs::exists(file)) {
      EXPECT_EQ(ReadBytes(file), before) << c.what;
    }
    if (std::string(c.file) == "ZOLMAIN.EXE") {
      // 2 is the value from the settings above, 3 the one built in.
      EXPECT_EQ(LauncherBlockWords().EMMpages, c.launcher_patched ? 2 : 3) << c.what;
    } else {
      EXPECT_TRUE(MainUnchanged()) << c.what;
    }
    // Back to the copies as built.
    fs::remove(dir_ / "ZOL.EXE");
    // Removed before it is written again, since a read-only file could not be overwritten.
    fs::remove(dir_ / "ZOLMAIN.EXE");
    WriteBytes(dir_ / "ZOL.EXE", launcher_);
    WriteBytes(dir_ / "ZOLMAIN.EXE", main_);
    // The files are created anew, so their execute permission has to be set again for the next
    // row.
    ASSERT_EQ(chmod((dir_ / "ZOL.EXE").c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir_ / "ZOLMAIN.EXE").c_str(), 0755), 0);
  }
}

TEST_F(PatchTest, EveryShippedExampleCanBeEnabledByRemovingItsHash) {
  std::string cfg;
  int examples = 0;
  const std::string shipped = ShippedSource();
  for (size_t at = 0; at < shipped.size();) {
    // Lines are taken with their newline, and `at` steps just past it; the shipped file therefore
    // has to end in a newline.
    size_t end = shipped.find('\n', at);
    std::string line = shipped.substr(at, end - at + 1);
    // Only "#." and "#@" count as examples, the forms of an extension and a macro line. Ordinary
    // comments stay comments.
    if (line.rfind("#.", 0) == 0 || line.rfind("#@", 0) == 0) {
      line.erase(0, 1);
      ++examples;
    }
    cfg += line;
    at = end + 1;
  }
  // Without a lower limit the test would pass on a file that has no examples at all.
  ASSERT_GE(examples, 4);
  WriteCfg(cfg);
  std::string out;
  ASSERT_EQ(RunZolcust(Self(), &out), kCustDone) << out;
  ConfigBlock b = MainBlock();
  int entries = 0;
  // An entry is in use when its first byte is not zero, in both tables.
  for (const auto& e : b.ExtTable) entries += e[0] != 0;
  for (const auto& m : b.MacroTable) entries += m[0] != 0;
  // Also fails when two examples use the same macro letter, since the later line would replace the
  // earlier one and the sum would be one short.
  EXPECT_EQ(entries, examples + 1);  // and @z
}

// One byte over the limit is refused because of the size alone, and since the launcher comes
// first, ZOLMAIN.EXE is not reached either.
TEST_F(PatchTest, AnExecutableBeyondTheImageLimitIsRefusedUnread) {
  fs::resize_file(dir_ / "ZOL.EXE", kMaxImageBytes + 1);  // sparse: nothing is really written
  const std::string before = ReadBytes(dir_ / "ZOL.EXE");
  std::string out;
  EXPECT_EQ(RunZolcust(Self(), &out), kCustNoMemory);
  EXPECT_EQ(out, Sjis("\"ZOL.EXE\" が大きすぎます。 (MAX:64MB)\n"));
  EXPECT_EQ(ReadBytes(dir_ / "ZOL.EXE"), before);
  EXPECT_TRUE(MainUnchanged());
}

TEST_F(PatchTest, AnyOtherNameChangesNothing) {
  std::string out;
  // This test creates no CUST.EXE; the refusal rests on the file name in the path handed over.
  EXPECT_EQ(RunZolcust((dir_ / "CUST.EXE").string(), &out), kCustRenamed);
  EXPECT_EQ(out, Sjis("コマンド名が変更されています。\"ZOLCUST.EXE\"に戻してください。\n"));
  EXPECT_TRUE(LauncherUnchanged());
  EXPECT_TRUE(MainUnchanged());
}

TEST_F(PatchTest, TheFirstOfTwoSignaturesInTheWindowIsPatched) {
  // A second block after the first, both inside the last 32 KB.
  ConfigBlock shipped = ShippedConfig();
  // The second block sits at the very end, so a search that runs backwards from the end of the
  // file would find it first.
  std::string two = main_ + std::string(reinterpret_cast<const char*>(&shipped), sizeof shipped);
  WriteBytes(dir_ / "ZOLMAIN.EXE", two);
  WriteCfg(WithLine(ShippedSource(), "Editor", "Editor = vi"));
  std::string out;
  ASSERT_EQ(RunZolcust(Self(), &out), kCustDone) << out;
  const std::string now = ReadBytes(dir_ / "ZOLMAIN.EXE");
  // Equal sizes make the offset found in `two` valid in `now` as well.
  ASSERT_EQ(now.size(), two.size());
  const size_t first = two.find(std::string("zol98\0", 6));
  // The search takes the first match, so this is the block inside the original program.
  EXPECT_STREQ(now.data() + first + offsetof(ConfigBlock, Editor), "vi");
  EXPECT_EQ(now.substr(main_.size()), two.substr(main_.size())) << "the second block stays";
}

TEST_F(PatchTest, ARunningLauncherIsPatched) {
  // A program that stays running and carries the launcher's block: a copy
  // of sleep with the block appended (the loader ignores what follows).
  std::string sleeper = ReadBytes("/bin/sleep");
  ASSERT_FALSE(sleeper.empty());
  // The launcher's block has 134 bytes, its three words starting at 128; EMMpages, the first, is
  // set to 3 so that the 1 written later is a change.
  std::string words(134, '\0');
  words.replace(0, 6, std::string("zol98\0", 6));
  words[128] = 3;
  sleeper += words;
  fs::remove(dir_ / "ZOL.EXE");
  WriteBytes(dir_ / "ZOL.EXE", sleeper);
  ASSERT_EQ(chmod((dir_ / "ZOL.EXE").c_str(), 0755), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Replaces the child with the copy in the program directory, so that this very file is being
    // executed while it is patched.
    execl((dir_ / "ZOL.EXE").c_str(), "ZOL.EXE", "30", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves without running the test program's exit handlers
    // or flushing its buffers a second time.
    _exit(127);
  }
  // Gives the child time to get through execl; before that the file is not in use and the test
  // would show nothing.
  usleep(200 * 1000);
  WriteCfg(WithLine(ShippedSource(), "EMMpages", "EMMpages = 1"));
  std::string out;
  // Linux refuses to open a running executable for writing (ETXTBSY), so success means that the
  // file was not written in place.
  EXPECT_EQ(RunZolcust(Self(), &out), kCustDone) << out;
  EXPECT_EQ(LauncherBlockWords().EMMpages, 1);
  int status = 0;
  // With WNOHANG, 0 means that the child has not ended: patching did not disturb the running
  // program.
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "still running";
  // Ends the 30-second sleep early; the waitpid after it collects the child so that no zombie
  // stays behind.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

}  // namespace
}  // namespace zol::test
