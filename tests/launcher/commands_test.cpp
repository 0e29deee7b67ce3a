// Command lists run by the launcher: words that name DOS paths become host
// paths, hostile names stay plain arguments, and the built-ins work on the
// machine state that the file manager shares.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "launcher_harness.h"
#include "platform/dos/dos.h"
#include "platform/memory/machine_state.h"
#include "platform/sjis/sjis.h"

namespace launcher_test {
namespace {

// Runs command lists through the real launcher and checks what the started programs, the output
// streams and the disk show afterwards. RunList stores the lines as the step file of the fixture's
// first run and launches. Argvs and Dumps then bring back the argument lists that argdump appended
// to one file, in the order the programs wrote them. SetUp also installs the drives in the test
// process, because MakeFile and DosPath need that mapping to find the DOS names that go into the
// lines. The files a list names are therefore made before RunList is called.
class Commands : public LauncherWorld {
 protected:
  void SetUp() override {
    // Has to come first: it sets and creates drive_ and prog_, from which the drive table below is
    // built.
    LauncherWorld::SetUp();
    // The same drives in this process, to learn the DOS names of host files
    // (aliases are the same in every process).
    ASSERT_EQ(platform::MachineCreate(), 0);
    platform::DriveConfigs drives;
    platform::DosDefaultDrives(&drives, prog_);
    // The same C: setting that Environment passes in ZOL_DRIVES, so a DOS name worked out here
    // means the same file in the launcher.
    ASSERT_EQ(platform::DosParseDrives("C=" + drive_, &drives), 0);
    ASSERT_EQ(platform::DosInstallDrives(drives), 0);
  }
  // A host file under C: (created) and its DOS path as UTF-8.
  std::string MakeFile(const std::string& rel, const std::string& bytes = "x") {
    // WriteFile makes no directories, so a test must create the parent of a name such as
    // "sub/x.txt" first.
    WriteFile(drive_ + "/" + rel, bytes);
    return DosPath(drive_ + "/" + rel);
  }
  std::string DosPath(const std::string& host) {
    std::string dos;
    // The result is Shift-JIS, while step files are written in UTF-8, hence the conversion on
    // return.
    EXPECT_EQ(platform::HostToDosPath(host, &dos), 0) << host;
    return platform::SjisToUtf8(dos);
  }
  // "C:\X.TXT" gives "X.TXT"; without a backslash npos + 1 is 0 and the whole name comes back. The
  // bytewise search needs UTF-8, where 5C is never part of a longer character as it can be in
  // Shift-JIS.
  static std::string Leaf(const std::string& dos) { return dos.substr(dos.find_last_of('\\') + 1); }
  // Run one list (request -2) in the first run of the fixture.
  Finished RunList(const std::vector<std::string>& lines, const std::vector<std::string>& args = {},
                   const std::map<std::string, std::string>& env = {}) {
    // {"cd SUB", "argdump"} becomes "request -2", "line cd SUB" and "line argdump", each on its
    // own line.
    std::string step = "request -2\n";
    for (const std::string& l : lines) step += "line " + l + "\n";
    Step(1, step);
    return Launch(args, env);
  }
  using Args = std::vector<std::string>;
  // argv without the working directory, of every recorded run.
  std::vector<Args> Argvs() {
    std::vector<Args> out;
    // Dumps puts the working directory first, so the copy starts one past it and begins with
    // argv[0].
    for (auto& d : Dumps()) out.push_back(Args(d.begin() + 1, d.end()));
    return out;
  }
};

TEST_F(Commands, HostileNamesArriveAsPlainArguments) {
  const std::vector<std::string> names = {"a$b", ";rm -rf x", "`touch pwned`", "$(touch pwned)",
                                          "a b.txt", "x'y\"z", "日本語のファイル名.txt", "-n"};
  std::vector<std::string> lines;
  std::vector<Args> want;
  for (const std::string& n : names) {
    std::string dos = MakeFile(n);
    // Each file is named twice because the forms resolve differently: the full DOS path must
    // arrive as a full host path, the bare leaf as the bare host name.
    lines.push_back("argdump " + dos + " " + Leaf(dos));
    want.push_back({"argdump", drive_ + "/" + n, n});
  }
  // Typed words that only look like shell code are plain words too.
  lines.push_back("argdump $(touch pwned) `touch pwned` ;rm \"$(touch pwned)\"");
  // Blanks split words only outside double quotes: the unquoted $(touch pwned) arrives as two
  // words, the quoted one as a single word without its quotes.
  want.push_back({"argdump", "$(touch", "pwned)", "`touch", "pwned`", ";rm", "$(touch pwned)"});
  // A redirection or a pipe goes through /bin/sh, with every word quoted
  // (the program named by its full path).
  std::string bin = bin_ + "/argdump";
  std::string semi = DosPath(drive_ + "/;rm -rf x");
  lines.push_back("argdump " + semi + " \"$(touch pwned)\" \"a  b\" > OUT.TXT");
  want.push_back({bin, drive_ + "/;rm -rf x", "$(touch pwned)", "a  b"});
  lines.push_back("argdump *.ZZ`touch pwned`|argdump");
  want.push_back({bin, "*.ZZ`touch", "pwned`"});  // no such files: the pattern as it is
  // The right side of the pipe has no arguments, so its record holds the program name alone.
  want.push_back({bin});
  lines.push_back("argdump x|nosuch");  // not run at all: its second program is unknown

  Finished f = RunList(lines);
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  auto got = Argvs();
  EXPECT_NE(f.err.find("nosuch: コマンドまたはファイル名が違います。"), std::string::npos) << f.err;
  // Must stop on a mismatch, since the sorts and the loop below rely on equal sizes. Eight names,
  // one typed line, one redirection and two pipe programs make 12 records.
  ASSERT_EQ(got.size(), want.size());
  // The two programs of the pipe run side by side: either may record first.
  std::sort(got.end() - 2, got.end());
  std::sort(want.end() - 2, want.end());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i;
  EXPECT_NE(ReadFile(drive_ + "/OUT.TXT").find("argdump: "), std::string::npos);
  // A shell that evaluated one of the words would have left this file in its working directory.
  for (const std::string& where : {drive_, prog_, root_})
    EXPECT_FALSE(std::filesystem::exists(where + "/pwned")) << where;
  EXPECT_TRUE(std::filesystem::exists(drive_ + "/;rm -rf x"));
}

TEST_F(Commands, JapaneseNamesAndTrailBytesThatLookLikeSeparators) {
  // ポ is 83 7C (a "|" trail byte), 表 is 95 5C (a "\" trail byte).
  std::string po = MakeFile("ポ.txt"), hyo = MakeFile("表.txt"), jp = MakeFile("日本語.txt");
  ASSERT_EQ(mkdir((drive_ + "/表").c_str(), 0755), 0);
  MakeFile("表/中.txt");
  // 日本 names no file and must arrive as typed; the leaves become bare host names and the full path
  // in hyo a full host path.
  Finished f = RunList({"argdump " + Leaf(po) + " " + Leaf(hyo) + " " + Leaf(jp) + " 日本 " + hyo,
                        "cd " + Leaf(DosPath(drive_ + "/表")), "argdump " + Leaf(DosPath(drive_ + "/表/中.txt"))});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  auto d = Dumps();
  ASSERT_EQ(d.size(), 2u) << f.err;
  EXPECT_EQ(d[0], (Args{drive_, "argdump", "ポ.txt", "表.txt", "日本語.txt", "日本", drive_ + "/表.txt"}));
  // The directory field shows that cd accepted a name with a 5C trail byte, and the leaf is then
  // looked up inside it.
  EXPECT_EQ(d[1], (Args{drive_ + "/表", "argdump", "中.txt"}));
}

TEST_F(Commands, WildcardsExpandToHostNames) {
  MakeFile("b.c");
  MakeFile("a.c");
  MakeFile("d.h");
  // Ends in .c as well, but is absent from the expected *.C matches: names with a leading dot are
  // not expanded.
  MakeFile(".hidden.c");
  std::string alias = Leaf(MakeFile("long name.c"));
  Finished f = RunList({"argdump *.C", "argdump C:\\*.H", "argdump *.ZZ", "argdump \"*.C\""});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  auto got = Argvs();
  ASSERT_EQ(got.size(), 4u);
  // b.c was created before a.c, so this also pins the name order of the expansion.
  EXPECT_EQ(got[0], (Args{"argdump", "a.c", "b.c", "long name.c"}));
  EXPECT_EQ(got[1], (Args{"argdump", drive_ + "/d.h"}));
  EXPECT_EQ(got[2], (Args{"argdump", "*.ZZ"}));
  // Quotes turn expansion off and are themselves removed.
  EXPECT_EQ(got[3], (Args{"argdump", "*.C"}));
}

TEST_F(Commands, CdChangesTheSharedCurrentDirectory) {
  ASSERT_EQ(mkdir((drive_ + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((drive_ + "/sub/deep").c_str(), 0755), 0);
  Finished f = RunList({"cd SUB", "argdump", "CD deep", "argdump", "cd..", "argdump", "cd\\", "argdump",
                        "chdir \\SUB", "argdump", "cd NOWHERE", "argdump", "cd"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  std::vector<std::string> cwds;
  for (auto& d : Dumps()) cwds.push_back(d[0]);
  std::string sub = drive_ + "/sub";
  // One entry for each argdump. The last two are equal because the failed "cd NOWHERE" leaves the
  // directory as it was.
  EXPECT_EQ(cwds, (std::vector<std::string>{sub, sub + "/deep", sub, drive_, sub, sub}));
  EXPECT_NE(f.err.find("NOWHERE: パスが見つかりません。"), std::string::npos) << f.err;
  // The closing "cd" without an argument prints the current directory; stdout also holds argdump's
  // lines, so the text is searched for.
  EXPECT_NE(f.out.find("C:\\SUB\n"), std::string::npos) << f.out;
  // The file manager resumes where the list left the machine.
  auto next = Record(2);
  EXPECT_EQ(next["doscwd"], "C:\\SUB");
}

TEST_F(Commands, DriveChangeKeepsEachDrivesDirectory) {
  std::string d2 = root_ + "/d2";
  ASSERT_EQ(mkdir(d2.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((d2 + "/in").c_str(), 0755), 0);
  // Q: has no drive behind it, so that change is refused and the list stays on D:, which gives the
  // second d2/in below.
  Finished f = RunList({"cd D:\\IN", "argdump", "d:", "argdump", "Q:", "argdump", "C:", "argdump"},
                       {"--drives=D=" + d2});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  std::vector<std::string> cwds;
  for (auto& d : Dumps()) cwds.push_back(d[0]);
  // "cd D:\IN" changes D:'s directory, not the current drive.
  EXPECT_EQ(cwds, (std::vector<std::string>{drive_, d2 + "/in", d2 + "/in", drive_}));
  EXPECT_NE(f.err.find("ドライブの指定が違います。"), std::string::npos) << f.err;
}

TEST_F(Commands, DelRemovesFilesAndRefusesWhatDosRefuses) {
  for (const char* n : {"x.bak", "y.bak", "keep.txt", "gone.txt", "ro.txt"}) MakeFile(n);
  std::string alias = MakeFile("a long name.bak");
  // Removing a file on the host depends on the directory's permissions, not the file's, so the
  // refusal of RO.TXT has to come from del checking the file itself.
  ASSERT_EQ(chmod((drive_ + "/ro.txt").c_str(), 0444), 0);
  // Matches *.BAK by name but must survive, as del removes files only.
  ASSERT_EQ(mkdir((drive_ + "/dir.bak").c_str(), 0755), 0);
  // keep.txt matches only the closing *.*, and is expected to outlive it.
  Finished f = RunList({"del *.BAK", "erase GONE.TXT", "del RO.TXT", "del MISSING.TXT", "del *.*"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  for (const char* n : {"x.bak", "y.bak", "gone.txt", "a long name.bak"})
    EXPECT_FALSE(std::filesystem::exists(drive_ + "/" + n)) << n;
  for (const char* n : {"keep.txt", "ro.txt", "dir.bak"}) EXPECT_TRUE(std::filesystem::exists(drive_ + "/" + n)) << n;
  EXPECT_NE(f.err.find("RO.TXT: アクセスできません。"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("MISSING.TXT: ファイルが見つかりません。"), std::string::npos) << f.err;
}

TEST_F(Commands, TypeCopiesTheFileWhenOutputIsNotATerminal) {
  std::string sjis;
  ASSERT_TRUE(platform::Utf8ToSjis("日本語のテキスト\r\n", &sjis));
  std::string dos = MakeFile("memo.txt", sjis);
  ASSERT_EQ(mkdir((drive_ + "/sub").c_str(), 0755), 0);
  Finished f = RunList({"type " + Leaf(dos), "type NONE.TXT", "type C:\\SUB"});
  // Compared whole and in Shift-JIS: stdout is a file here, so there is no conversion and no
  // paging, and the two failing lines may write to stderr only.
  EXPECT_EQ(f.out, sjis);
  EXPECT_NE(f.err.find("NONE.TXT: ファイルが見つかりません。"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("C:\\SUB: アクセスできません。"), std::string::npos) << f.err;
}

TEST_F(Commands, EditRunsTheUsersEditorWithHostFiles) {
  ASSERT_EQ(mkdir((drive_ + "/sub").c_str(), 0755), 0);
  std::string alias = MakeFile("sub/a long name.txt");
  // The second case sets both variables to show that VISUAL wins over EDITOR; both show that the
  // value is split into a program and its options.
  struct Case {
    std::map<std::string, std::string> env;
    Args want_front;
  } cases[] = {
      {{{"EDITOR", "argdump -e"}}, {"argdump", "-e"}},
      {{{"EDITOR", "argdump -e"}, {"VISUAL", "argdump -v"}}, {"argdump", "-v"}},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    // Without the old count the next launch is run 1 again and uses the step-1 file that RunList
    // writes.
    std::remove((fx_ + "/count").c_str());
    Finished f = RunList({"edit NEW.TXT " + alias + " \"$(touch pwned)\""}, {}, c.env);
    EXPECT_EQ(f.ExitCode(), 0) << f.err;
    auto got = Argvs();
    // The record file is kept between launches, so it holds one record after the first case and
    // two after the second; the last one belongs to this case.
    ASSERT_EQ(got.size(), ++seen);
    Args want = c.want_front;
    want.insert(want.end(), {"NEW.TXT", drive_ + "/sub/a long name.txt", "$(touch pwned)"});
    EXPECT_EQ(got.back(), want);
  }
  EXPECT_FALSE(std::filesystem::exists(drive_ + "/pwned"));
}

TEST_F(Commands, CommandRunsTheShellOrOneLine) {
  // SHELL names the recorder, so a bare "command" leaves a record whose argv[0] is the file name
  // without its directory. "COMMAND /C cd \" runs a built-in and leaves none.
  Finished f = RunList({"command", "command /c argdump hi", "COMMAND /C cd \\"}, {}, {{"SHELL", argdump_}});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_EQ(Argvs(), (std::vector<Args>{{"ARGDUMP.EXE"}, {"argdump", "hi"}}));
}

TEST_F(Commands, UnknownProgramIsReportedAndTheListGoesOn) {
  Finished f = RunList({"nosuchprog x", "C:\\NOPE.EXE", "argdump after"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_NE(f.err.find("nosuchprog: コマンドまたはファイル名が違います。"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("C:\\NOPE.EXE: コマンドまたはファイル名が違います。"), std::string::npos) << f.err;
  EXPECT_EQ(Argvs(), (std::vector<Args>{{"argdump", "after"}}));
  EXPECT_EQ(Runs(), 2);  // and the file manager came back
}

TEST_F(Commands, ProgramsOfTheMachineGetDosPathsAndShiftJis) {
  std::string sjis_word;
  ASSERT_TRUE(platform::Utf8ToSjis("日本", &sjis_word));
  MakeFile("x.txt");
  Finished f = RunList({"ARGDUMP C:\\X.TXT 日本", "Z:\\ARGDUMP x.txt", "z:\\argdump.exe"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_EQ(f.err, "");
  // Unlike a host program from PATH, a program of the machine gets its full DOS path as argv[0],
  // DOS paths left unconverted, and its words in Shift-JIS.
  EXPECT_EQ(Argvs(), (std::vector<Args>{{"Z:\\ARGDUMP.EXE", "C:\\X.TXT", sjis_word},
                                        {"Z:\\ARGDUMP.EXE", "x.txt"},
                                        {"Z:\\ARGDUMP.EXE"}}));
}

}  // namespace
}  // namespace launcher_test
