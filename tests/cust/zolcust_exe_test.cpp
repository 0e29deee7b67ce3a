// ZOLCUST.EXE itself: its messages in the terminal's encoding, and a write
// that fails half-way on a file system that is full.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "program_dir_fixture.h"
#include "run_command.h"

namespace zol::test {
namespace {

// ProgramDirTest copies just ZOL.EXE, ZOLMAIN.EXE and ZOL.CFG, so each test that runs this program
// copies it into dir_ itself, under the name it needs.
const std::string kCustExe = std::string(ZOL_PROGRAM_DIR) + "/ZOLCUST.EXE";

using ZolcustExeTest = ProgramDirTest;

TEST_F(ZolcustExeTest, RunUnderAnotherNameItSaysSoInUtf8) {
  fs::copy_file(kCustExe, dir_ / "CUST.EXE");
  e2e::RunResult r = e2e::RunCommand({(dir_ / "CUST.EXE").string()}, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "コマンド名が変更されています。\"ZOLCUST.EXE\"に戻してください。\n");
  EXPECT_TRUE(LauncherUnchanged());
  EXPECT_TRUE(MainUnchanged());

  // The second run uses the same directory and settings, so the file name is the one thing that
  // can turn status 1 into success.
  fs::copy_file(kCustExe, dir_ / "ZOLCUST.EXE");
  r = e2e::RunCommand({(dir_ / "ZOLCUST.EXE").string()}, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "ＺＯＬのカスタマイズが完了しました。\n");
}

TEST_F(ZolcustExeTest, AFullFileSystemLeavesTheOldExecutableAndNoNewFile) {
  // The script mounts a tmpfs, which an ordinary user can do only inside a user and mount
  // namespace of its own.
  if (e2e::RunCommand({"unshare", "-rm", "true"}).status != 0) GTEST_SKIP() << "no user namespaces";
  fs::copy_file(kCustExe, dir_ / "ZOLCUST.EXE");
  // One setting differs from the shipped ones, which gives the run a change to write into ZOL.EXE.
  WriteCfg(WithLine(ShippedSource(), "EMMpages", "EMMpages = 1"));
  // Room for the files as they are and a little more, not for a new ZOL.EXE.
  uintmax_t room = 0;
  // Each size is rounded up to whole 4096-byte blocks: 5000 bytes count as 8192, while 4096 stay
  // 4096. The loop must run before mnt is created, because file_size() is meant for regular files,
  // not directories.
  for (const auto& e : fs::directory_iterator(dir_)) room += (e.file_size() + 4095) / 4096 * 4096;
  room += 64 * 1024;
  const fs::path mnt = dir_ / "mnt";
  fs::create_directory(mnt);
  const std::string q = e2e::ShellQuote(dir_.string()), m = e2e::ShellQuote(mnt.string());
  // The braces and the echo turn the exit code of ZOLCUST.EXE into output, so that a failure does
  // not end the && chain before the comparisons. cmp prints nothing for equal files and stops the
  // chain at a difference. ls -A also lists names that start with a dot, so a leftover temporary
  // file would show.
  const std::string script = "mount -t tmpfs -o size=" + std::to_string(room) + " zolcust " + m +
                             " && cp -p " + q + "/ZOL.EXE " + q + "/ZOLMAIN.EXE " + q + "/ZOLCUST.EXE " + q +
                             "/ZOL.CFG " + m + " && { " + m + "/ZOLCUST.EXE; echo \" rc=$?\"; }" +
                             " && cmp " + q + "/ZOL.EXE " + m + "/ZOL.EXE && cmp " + q + "/ZOLMAIN.EXE " + m +
                             "/ZOLMAIN.EXE && ls -A " + m;
  e2e::RunResult r = e2e::RunCommand({"unshare", "-rm", "sh", "-c", script}, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "\"ZOL.EXE\" の書き込みに失敗しました。\n rc=99\nZOL.CFG\nZOL.EXE\nZOLCUST.EXE\nZOLMAIN.EXE\n")
      << r.err;
}

}  // namespace
}  // namespace zol::test
