// An installed program directory the user cannot write (here: bind-mounted
// read-only in a namespace of the test's own): ZOLCUST.EXE makes and patches
// the user's copy, the installed ZOL.EXE starts it, and rebuilds it after
// an upgrade.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>

#include "program_dir_fixture.h"
#include "run_command.h"

namespace zol::test {
namespace {

class UserCopyTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    if (e2e::RunCommand({"unshare", "-rm", "true"}).status != 0) GTEST_SKIP() << "no user namespaces";
    ProgramDirTest::SetUp();
    fs::copy_file(fs::path(ZOL_PROGRAM_DIR) / "ZOLCUST.EXE", dir_ / "ZOLCUST.EXE");
    data_ = dir_.parent_path() / (dir_.filename().string() + "-data");
    copy_ = data_ / "zol";
  }
  void TearDown() override {
    ProgramDirTest::TearDown();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  // `command` (a program of the installed directory and its arguments) run
  // with that directory read-only.
  e2e::RunResult Installed(const std::string& command) {
    const std::string d = e2e::ShellQuote(dir_.string());
    return e2e::RunCommand(
        {"unshare", "-rm", "sh", "-c", "mount --bind " + d + " " + d + " && mount -o remount,ro,bind " + d + " && " + d + "/" + command},
        {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "XDG_DATA_HOME=" + data_.string()});
  }
  // An upgrade: the installed ZOLMAIN.EXE changes its time stamp.
  void Upgrade() {
    static time_t t = kOldTime;
    t += 3600;
    struct utimbuf times{t, t};
    ASSERT_EQ(utime((dir_ / "ZOLMAIN.EXE").c_str(), &times), 0);
  }
  // A stand-in for the copy's launcher, to see which ZOL.EXE was started.
  void MarkCopysLauncher() {
    WriteBytes(copy_ / "ZOL.EXE", "#!/bin/sh\necho \"the copy $*\"\n");
    ASSERT_EQ(chmod((copy_ / "ZOL.EXE").c_str(), 0755), 0);
  }
  ConfigBlock CopysBlock() {
    std::string exe = ReadBytes(copy_ / "ZOLMAIN.EXE");
    ConfigBlock b{};
    size_t at = FindSignature(exe, exe.size() - kMainSearchWindow);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) std::memcpy(&b, exe.data() + at, sizeof b);
    return b;
  }
  bool InstalledUnchanged() {
    return LauncherUnchanged() && MainUnchanged() && ReadBytes(dir_ / "ZOL.CFG") == ReadBytes(fs::path(ZOL_PROGRAM_DIR) / "ZOL.CFG");
  }

  fs::path data_, copy_;
};

TEST_F(UserCopyTest, MadeOnceThenPatchedStartedAndRebuiltAfterAnUpgrade) {
  // The first run makes the copy (and says so) and patches it.
  e2e::RunResult r = Installed("ZOLCUST.EXE");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "ユーザーのプログラムディレクトリ \"" + copy_.string() +
                       "\" を作りました。ZOL.CFG はそこで編集してください。\nＺＯＬのカスタマイズが完了しました。\n");
  for (const char* name : {"ZOL.EXE", "ZOLMAIN.EXE", "ZOLCUST.EXE", "ZOL.CFG", ".zol-installed"})
    EXPECT_TRUE(fs::is_regular_file(copy_ / name)) << name;
  EXPECT_EQ(ReadBytes(copy_ / "ZOLMAIN.EXE"), main_);
  EXPECT_TRUE(InstalledUnchanged());

  // The user edits the copy's ZOL.CFG; the installed ZOLCUST.EXE patches the copy.
  WriteBytes(copy_ / "ZOL.CFG", WithLine(ShippedSource(), "Editor", "Editor = vi"));
  r = Installed("ZOLCUST.EXE");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "ユーザーのプログラムディレクトリ \"" + copy_.string() +
                       "\" をカスタマイズします。\nＺＯＬのカスタマイズが完了しました。\n");
  EXPECT_STREQ(CopysBlock().Editor, "vi");
  EXPECT_TRUE(InstalledUnchanged());

  // The installed launcher starts the copy's.
  MarkCopysLauncher();
  r = Installed("ZOL.EXE --help");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "the copy --help\n");

  // After an upgrade it has the copy rebuilt: the programs are the installed
  // ones again, patched with the user's settings, and a key the user's older
  // file lacks takes its shipped value.
  Upgrade();
  WriteBytes(copy_ / "ZOL.CFG", WithLine(WithLine(ShippedSource(), "Editor", "Editor = vi"), "SSTime", ""));
  r = Installed("ZOL.EXE --help");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("を作り直します"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("ZOL.CFG に無かったキーは出荷時の値にしました: SSTime\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("the copy"), std::string::npos) << "the copy's launcher is the installed one again";
  EXPECT_NE(r.out.find("ＺＯＬのカスタマイズが完了しました。\n"), std::string::npos) << r.out;
  EXPECT_NE(ReadBytes(copy_ / "ZOL.CFG").find("\nSSTime = 5\n"), std::string::npos);
  EXPECT_STREQ(CopysBlock().Editor, "vi");
  EXPECT_EQ(CopysBlock().SSTime, 5);
  EXPECT_TRUE(InstalledUnchanged());

  // A rebuild that fails keeps the installed programs and says why.
  Upgrade();
  WriteBytes(copy_ / "ZOL.CFG", WithLine(ShippedSource(), "Editor", "Editor = " + std::string(40, 'v')));
  r = Installed("ZOL.EXE --help");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("コマンド文字列オーバー (MAX:31)"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("を作り直せません (ZOLCUST.EXE: exit code 7)。インストールされたプログラムで起動します。"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("--drives"), std::string::npos) << "the installed launcher's help";
  EXPECT_TRUE(InstalledUnchanged());
}

TEST_F(UserCopyTest, WithoutACopyTheInstalledLauncherRuns) {
  e2e::RunResult r = Installed("ZOL.EXE --help");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("--drives"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(copy_));
}

}  // namespace
}  // namespace zol::test
