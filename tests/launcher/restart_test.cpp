// The restart loop: arguments 1 and 2 in both memory kinds, the three
// request kinds, the settings words, and the ends that must never loop.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "launcher_harness.h"

namespace launcher_test {
namespace {

using World = LauncherWorld;

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

constexpr const char* kEmsFar = "3489660928";   // D000:0000, physical page 0
constexpr const char* kConvFar = "268439552";   // 1000:1000 in the shared state

TEST_F(World, RestartsWithBit15UntilRequestZeroWithEms) {
  Step(1, "request 1\n");
  Step(2, "request -2\n");
  Step(3, "request -1\n");
  Finished f = Launch({}, {{"SHELL", argdump_}});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  ASSERT_EQ(Runs(), 4);
  int handle = std::atoi(Record(1)["arg1"].c_str());
  EXPECT_GT(handle, 0);
  EXPECT_LT(handle, 32767);
  EXPECT_EQ(Record(1)["pages"], "3");  // EMMpages as shipped
  for (int n = 1; n <= 4; ++n) {
    auto rec = Record(n);
    EXPECT_EQ(rec["arg1"], std::to_string(n == 1 ? handle : (handle | 0x8000))) << "run " << n;
    EXPECT_EQ(rec["arg2"], kEmsFar) << "run " << n;
    EXPECT_EQ(rec["arg0"], "Z:\\ZOLMAIN.EXE");
  }
  // Request -1 ran the user's shell, with no arguments, in the DOS directory.
  auto dumps = Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0], (std::vector<std::string>{drive_, "ARGDUMP.EXE"}));
  // The launcher's handle is given back at the end.
  EXPECT_TRUE(EmsHandleFiles().empty());
}

TEST_F(World, WithoutEmsTheBlockIsInTheSharedConventionalMemory) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    uint16_t emm_pages;
  } cases[] = {
      {"--no-ems", {"--no-ems"}, {}, 3},
      {"no driver", {}, {{"ZOL_EMM_DIR", "none"}}, 3},
      {"EMMpages 0", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PatchSettings(c.emm_pages, 1, 1);
    std::remove((fx_ + "/count").c_str());
    Step(1, "request 1\nline ARGDUMP one\n");
    Finished f = Launch(c.args, c.env);
    EXPECT_EQ(f.ExitCode(), 0) << f.err;
    ASSERT_EQ(Runs(), 2);
    EXPECT_EQ(Record(1)["arg1"], "32767");
    EXPECT_EQ(Record(2)["arg1"], "65535");
    EXPECT_EQ(Record(1)["arg2"], kConvFar);
    EXPECT_EQ(Record(2)["arg2"], kConvFar);
    EXPECT_EQ(Record(1)["pages"], "0");
    EXPECT_TRUE(EmsHandleFiles().empty());
  }
  EXPECT_EQ(Dumps().size(), 3u);  // the list was found every time
}

TEST_F(World, CommandListLiesWhereTextBackupSaysAndMorePagesThanTheFrameAreCut) {
  struct Case {
    uint16_t text_backup;
    int offset;
    bool runs;
  } cases[] = {{1, 0x3EDE, true}, {0, 0x5E, true}, {1, 0x5E, false}, {0, 0x3EDE, false}};
  size_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("TextBackup " + std::to_string(c.text_backup) + ", list at " + std::to_string(c.offset));
    PatchSettings(5, c.text_backup, 0);
    std::remove((fx_ + "/count").c_str());
    Step(1, "request -2\noffset " + std::to_string(c.offset) + "\nline ARGDUMP x\n");
    Finished f = Launch();
    EXPECT_EQ(f.ExitCode(), 0) << f.err;
    EXPECT_EQ(Record(1)["pages"], "4");
    if (c.runs) ++expected;
    EXPECT_EQ(Dumps().size(), expected);
  }
}

TEST_F(World, StartPlacesAfterTheOptionsGoToZolmainAndOthersAreWarnedAbout) {
  ASSERT_EQ(mkdir((drive_ + "/sub").c_str(), 0755), 0);
  Finished f = Launch({"--no-ems", "C:\\SUB", "--", "--not-mine", drive_ + "/sub", "日本"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  auto rec = Record(1);
  EXPECT_EQ(rec["argc"], "5");
  EXPECT_EQ(rec["arg3"], "C:\\SUB");
  EXPECT_EQ(rec["arg4"], "C:\\SUB");  // a host directory, as the DOS path that shows it
  // After "--" every word names a place; those that name none are left out.
  EXPECT_NE(f.err.find("warning: no such directory: --not-mine"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("warning: no such directory: 日本"), std::string::npos) << f.err;
}

TEST_F(World, TheStartDirectoryArgumentGoesToTheFirstStartOnly) {
  // A restart resumes where the user was, not where Zolix was started.
  ASSERT_EQ(mkdir((drive_ + "/sub").c_str(), 0755), 0);
  Step(1, "request -2\n");
  Finished f = Launch({"--no-ems", drive_ + "/sub"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  ASSERT_EQ(Runs(), 2);
  EXPECT_EQ(Record(1)["argc"], "4");
  EXPECT_EQ(Record(1)["arg3"], "C:\\SUB");
  EXPECT_EQ(Record(2)["argc"], "3");
}

TEST_F(World, UnknownOptionIsRefusedBeforeAnythingStarts) {
  Finished f = Launch({"--frobnicate"});
  EXPECT_EQ(f.ExitCode(), 2);
  EXPECT_NE(f.err.find("--frobnicate"), std::string::npos);
  EXPECT_EQ(Runs(), 0);
}

TEST_F(World, ZolmainThatFailsEndsTheLauncherWithAMessageAndNoRestart) {
  struct Case {
    const char* step;
    const char* message;
  } cases[] = {
      {"crash\n", "異常終了"},
      {"exit 255\n", "拒みました"},
      {"exit 3\n", "exit code 3"},
      {"request 7\n", "要求 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::remove((fx_ + "/count").c_str());
    Step(1, c.step);
    Finished f = Launch();
    EXPECT_EQ(f.ExitCode(), 1);
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    EXPECT_EQ(Runs(), 1);
    EXPECT_TRUE(EmsHandleFiles().empty());
  }
}

TEST_F(World, MissingZolmainGivesAClearMessage) {
  ASSERT_EQ(unlink((prog_ + "/ZOLMAIN.EXE").c_str()), 0);
  Finished f = Launch();
  EXPECT_EQ(f.ExitCode(), 1);
  EXPECT_NE(f.err.find(prog_ + "/ZOLMAIN.EXE"), std::string::npos) << f.err;
  EXPECT_TRUE(EmsHandleFiles().empty());
}

TEST_F(World, TerminationSignalIsPassedOnAndTheHandleFreed) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::remove((fx_ + "/count").c_str());
    Step(1, "sleep 20000\n");
    int pid = Start();
    // Wait until the fixture runs (it has counted itself) and holds the block.
    for (int i = 0; i < 500 && Runs() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(Runs(), 1);
    ASSERT_EQ(EmsHandleFiles().size(), 1u);
    auto t0 = std::chrono::steady_clock::now();
    kill(pid, sig);
    Finished f = Wait(pid);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    EXPECT_TRUE(WIFEXITED(f.status));
    EXPECT_EQ(f.ExitCode(), 128 + sig);
    EXPECT_EQ(Runs(), 1);
    EXPECT_TRUE(EmsHandleFiles().empty());
  }
}

// A run that has said it is over is not waited for: the launcher gives its
// handle back and ends, or runs the commands handed over, while that process
// is still there; the next run starts only once it has gone.
TEST_F(World, ARunThatSaidItIsOverIsNotWaitedFor) {
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "commands, then a restart" : "quit");
    std::remove((fx_ + "/count").c_str());
    Step(1, restart ? "request -2\nline ARGDUMP one\nlinger\n" : "linger\n");
    int pid = Start();
    if (restart) {
      for (int i = 0; i < 500 && Dumps().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(Dumps().size(), 1u) << "the command ran while the run that handed it over was still there";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(Runs(), 1) << "the next run waits until the last has gone";
      pid_t lingering = 0;
      std::ifstream(fx_ + "/pid-1") >> lingering;
      ASSERT_GT(lingering, 0);
      kill(lingering, SIGKILL);
    }
    Finished f = Wait(pid);
    EXPECT_EQ(f.ExitCode(), 0) << f.err;
    EXPECT_TRUE(EmsHandleFiles().empty());
    EXPECT_EQ(Runs(), restart ? 2 : 1);
    if (!restart) {
      pid_t lingering = 0;
      std::ifstream(fx_ + "/pid-1") >> lingering;
      ASSERT_GT(lingering, 0);
      EXPECT_EQ(kill(lingering, 0), 0) << "the run that said it was over is still there";
      kill(lingering, SIGKILL);
    }
    std::remove((fx_ + "/pid-1").c_str());
  }
}

TEST_F(World, AStoppedProgramStopsTheLauncherAndGoesOnWhenTheLauncherIsContinued) {
  Step(1, "stop\nrequest 0\n");
  int pid = Start({}, {}, true);
  int status = 0;
  int got = 0;
  for (int i = 0; i < 1000 && (got = waitpid(pid, &status, WUNTRACED | WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (got != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the launcher did not follow its stopped program";
  }
  EXPECT_TRUE(WIFSTOPPED(status));
  kill(pid, SIGCONT);  // what the shell's fg does (to the whole job)
  Finished f = Wait(pid);
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_EQ(Runs(), 1);
}

TEST_F(World, ACacheDirectoryOthersCanWriteIsReportedAndNotUsed) {
  std::string cache = root_ + "/cache";
  ASSERT_EQ(mkdir(cache.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((cache + "/zol").c_str(), 0777), 0);
  ASSERT_EQ(chmod((cache + "/zol").c_str(), 0777), 0);
  Finished f = Launch({}, {{"XDG_CACHE_HOME", cache}});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_NE(f.err.find(cache + "/zol/trees: "), std::string::npos) << f.err;
  EXPECT_FALSE(PathExists(cache + "/zol/trees"));
}

TEST_F(World, HandlesOfKilledLaunchersAreReclaimedAtTheNextStart) {
  Step(1, "sleep 300\n");
  for (int i = 0; i < 3; ++i) {
    std::remove((fx_ + "/count").c_str());
    int pid = Start();
    for (int k = 0; k < 500 && Runs() < 1; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(Runs(), 1);
    kill(pid, SIGKILL);
    Wait(pid);
  }
  EXPECT_EQ(EmsHandleFiles().size(), 1u) << "each start reclaims the handle of the launcher killed before";
  // Left by something that died too (held, as this driver marks a handle),
  // the history page, and a handle of an earlier driver that holds no lock
  // (its session may still run): only the first goes.
  WriteFile(emm_ + "/200.pages", std::string(16384, '\0'));
  struct stat held {};
  ASSERT_EQ(stat((emm_ + "/200.pages").c_str(), &held), 0);
  uint64_t ino = held.st_ino;
  WriteFile(emm_ + "/200.held", std::string(reinterpret_cast<const char*>(&ino), sizeof ino));
  WriteFile(emm_ + "/201.pages", std::string(16384, '\0'));
  WriteFile(emm_ + "/201.name", "_ZOLHIS_");
  WriteFile(emm_ + "/202.pages", std::string(16384, '\0'));
  std::remove((fx_ + "/count").c_str());
  std::remove((fx_ + "/step-1.txt").c_str());
  Finished f = Launch();
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  std::vector<std::string> left = EmsHandleFiles();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"201.pages", "202.pages"}));
}

TEST_F(World, ListFileDirectoryIsThePrivateDirectoryOnADrive) {
  Finished f = Launch();
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  auto rec = Record(1);
  EXPECT_EQ(rec["env_zol"], xdg_ + "/zol");
  ASSERT_FALSE(rec["dos_zol"].empty());
  EXPECT_EQ(rec["dos_zol"][1], ':');
  struct stat st;
  ASSERT_EQ(lstat((xdg_ + "/zol").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // No drive holds it: a free letter is mapped to it.
  std::remove((fx_ + "/count").c_str());
  f = Launch({"--drives=B=none"});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_EQ(Record(1)["dos_zol"], "Y:\\");

  // The user's own ZOL stays.
  std::remove((fx_ + "/count").c_str());
  f = Launch({}, {{"ZOL", drive_}});
  EXPECT_EQ(Record(1)["env_zol"], drive_);
  EXPECT_EQ(Record(1)["dos_zol"], "C:\\");
}

TEST_F(World, LastDirectoryIsWrittenOnQuit) {
  ASSERT_EQ(mkdir((drive_ + "/sub").c_str(), 0755), 0);
  Step(1, "chdir C:\\SUB\n");
  std::string file = root_ + "/lastdir";
  Finished f = Launch({"--lastdir=" + file});
  EXPECT_EQ(f.ExitCode(), 0) << f.err;
  EXPECT_EQ(ReadFile(file), drive_ + "/sub");

  // The same through ZOL_LASTDIR; and a link planted there is not followed.
  std::remove((fx_ + "/count").c_str());
  std::string victim = root_ + "/victim";
  WriteFile(victim, "keep");
  std::string link = root_ + "/planted";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  f = Launch({}, {{"ZOL_LASTDIR", link}});
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_NE(f.err.find(link), std::string::npos);

  // The file mktemp made holds only the directory afterwards.
  std::remove((fx_ + "/count").c_str());
  WriteFile(file, std::string(300, 'x'));
  f = Launch({"--lastdir=" + file});
  EXPECT_EQ(ReadFile(file), drive_ + "/sub");
}

TEST_F(World, LastDirectoryFileThatIsNotARegularFileOfOursIsRefusedAtOnce) {
  std::string fifo = root_ + "/fifo", dir = root_ + "/dir", theirs = root_ + "/theirs";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  WriteFile(theirs, "theirs");
  // Another user's file (we may hand it over when we are root).
  bool other_user = chown(theirs.c_str(), 65534, 65534) == 0 && geteuid() != 65534;
  struct Case {
    std::string path;
    bool run;
  } cases[] = {{fifo, true}, {dir, true}, {theirs, other_user}};
  for (const Case& c : cases) {
    if (!c.run) continue;
    SCOPED_TRACE(c.path);
    std::remove((fx_ + "/count").c_str());
    auto t0 = std::chrono::steady_clock::now();
    Finished f = Launch({"--lastdir=" + c.path});
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    EXPECT_EQ(f.ExitCode(), 0) << f.err;
    EXPECT_NE(f.err.find(c.path), std::string::npos) << f.err;
  }
  EXPECT_EQ(ReadFile(theirs), "theirs");
  if (!other_user) GTEST_SKIP() << "no second user to own a file (not root)";
}

}  // namespace
}  // namespace launcher_test
