// ZOLMAIN.EXE as built: the settings block inside the file, and the program
// run as the launcher runs it (machine state inherited, block in
// conventional memory, no terminal, keys from a script).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "core_fixture.h"
#include "../../support/file_bytes.h"

// POSIX leaves this declaration to the program. RunProgram walks the array up to its null entry to
// build the child's environment.
extern char** environ;

namespace zol {
namespace {

const std::string kExe = std::string(ZOL_PROGRAM_DIR) + "/ZOLMAIN.EXE";

std::vector<char> ReadFile(const std::string& path) {
  const std::string bytes = test::ReadFileBytes(path);
  return std::vector<char>(bytes.begin(), bytes.end());
}

// Moves on by one byte after a match, not by the length of `what`, so overlapping matches count
// too: "aa" occurs twice in "aaa". *first is written at the first match only and keeps the
// caller's value when there is none.
size_t CountOf(const std::vector<char>& data, const std::string& what, size_t* first) {
  size_t n = 0;
  for (auto it = data.begin(); (it = std::search(it, data.end(), what.begin(), what.end())) != data.end(); ++it) {
    if (n++ == 0) *first = size_t(it - data.begin());
  }
  return n;
}

// `out` takes standard output only; standard error stays the test's own. exitCode is the program's
// own code, or 128 plus the signal number when a signal ended it: 134 for SIGABRT, which is 6.
struct ProgramRun {
  int exitCode = -1;
  std::string out;
};

// Runs the program with `args` (argument 0 first), with extra environment
// entries and without the variables named in `drop`.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      const std::vector<std::string>& drop = {}) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv, envp;
  // The pointers lead into the strings of `args`, which outlive the spawn call; the cast only fits
  // the type posix_spawn asks for.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (char** e = environ; *e; ++e) {
    bool dropped = false;
    // Compared with the "=" included, so that dropping a name leaves longer names beginning with
    // it alone.
    for (const auto& d : drop) dropped |= std::strncmp(*e, (d + "=").c_str(), d.size() + 1) == 0;
    if (!dropped) envp.push_back(*e);
  }
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before the loop below: while it is open the pipe
  // still has a writer, and read would never report the end.
  close(pipeFds[1]);
  ProgramRun run;
  char buf[4096];
  // Read to the end before waiting. A child that fills the pipe blocks until someone reads, so
  // waiting first could hang both sides.
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) run.out.append(buf, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST(ZolmainFile, SettingsBlockOccursOnceInsideTheLast32KB) {
  const std::vector<char> exe = ReadFile(kExe);
  ASSERT_FALSE(exe.empty()) << kExe;
  size_t at = 0;
  // The length 6 takes in the literal's closing NUL, so "zol98" running on into other text is no
  // match.
  ASSERT_EQ(CountOf(exe, std::string("zol98", 6), &at), 1u);
  // The block has to start in the last 32768 bytes: in a file of 100000 bytes, at 67232 or later.
  EXPECT_GE(at + 32768, exe.size());
  // Fatal, since the comparison below would otherwise read past the end of `exe`.
  ASSERT_LE(at + sizeof(ConfigBlock), exe.size());
  // As built, the block holds exactly the shipped values.
  const ConfigBlock shipped = ShippedConfig();
  EXPECT_EQ(std::memcmp(exe.data() + at, &shipped, sizeof shipped), 0);
}

// One, two and then all three arguments are given, each time with ZOL_MACHINE_FD removed: even the
// full argument list does not start the program without it.
TEST(ZolmainFile, RefusesToRunWithoutTheLauncher) {
  const std::string message = "\"zolmain.exe\"";
  for (const auto& args : std::vector<std::vector<std::string>>{{kExe}, {kExe, "32767"}, {kExe, "32767", "268439552"}}) {
    ProgramRun run = RunProgram(kExe, args, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "ZOL_TERMINAL=none"}, {"ZOL_MACHINE_FD"});
    EXPECT_EQ(run.exitCode, 255) << args.size();
    // rfind from position 0 can match at the very beginning only, so this is a prefix test; what
    // follows the quoted name is left open.
    EXPECT_EQ(run.out.rfind(message, 0), 0u) << run.out;
  }
}

class ZolmainRunTest : public CoreTest {
 protected:
  // The base SetUp comes first, since the directory and the block used after it belong to
  // CoreTest.
  void SetUp() override {
    CoreTest::SetUp();
    // The unnamed stream is destroyed at the end of the statement, so the script is flushed and
    // closed before the program opens it.
    std::ofstream(root_ / "keys") << "ESC y\n";  // the quit dialog, answered Y
    // Preset so that a request the program never wrote shows up as 0x5555 in the check for
    // kRequestQuit.
    ConvBlock()->request = 0x5555;
  }
  // Argument 0 is the DOS path whatever host file `exe` names. Nothing is dropped here, so a
  // ZOL_MACHINE_FD in the environment reaches the program.
  ProgramRun Start(const std::string& exe) {
    return RunProgram(exe, {"Z:\\ZOLMAIN.EXE", "32767", std::to_string(kConvBlockFar)},
                      {"ZOL_TERMINAL=none", "ZOL_EMM_DIR=none", "ZOL_KEYS=" + (root_ / "keys").string()});
  }
};

TEST_F(ZolmainRunTest, FirstStartRunsTheLoopUntilTheQuitDialogIsAnswered) {
  ProgramRun run = Start(kExe);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  LauncherBlock* lb = ConvBlock();
  EXPECT_EQ(lb->request, kRequestQuit);
  // strnlen stops at the field's size, so a field without a NUL is not read beyond its end.
  EXPECT_EQ(std::string(lb->startDir, strnlen(lb->startDir, kStartDirSize)), "A:\\");
  EXPECT_EQ(std::string(lb->filePattern, strnlen(lb->filePattern, kPatternSize)), "*.*");
  EXPECT_EQ(lb->viewOptions, 0x000F);
}

TEST_F(ZolmainRunTest, PatchedSettingIsReadFromTheFile) {
  std::vector<char> exe = ReadFile(kExe);
  size_t at = 0;
  ASSERT_EQ(CountOf(exe, std::string("zol98", 6), &at), 1u);
  // Sets the low byte of a little-endian word; the high byte is 0 as shipped, so the program
  // should report 0x0021.
  exe[at + offsetof(ConfigBlock, ViewMode)] = 0x21;
  const std::string patched = (root_ / "ZOLMAIN.EXE").string();
  std::ofstream(patched, std::ios::binary).write(exe.data(), std::streamsize(exe.size()));
  // A file made by ofstream has no execute permission, and the spawn would fail without this.
  ASSERT_EQ(chmod(patched.c_str(), 0755), 0);

  ProgramRun run = Start(patched);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(ConvBlock()->viewOptions, 0x0021);
}

}  // namespace
}  // namespace zol
