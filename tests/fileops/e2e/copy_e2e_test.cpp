// Copy and move of marked files through `zol` in a real terminal: marks in
// two directories, drives mapped with ZOL_DRIVES, the same-name question,
// a full disk (a tmpfs of 64 KB) answered N and D; Cpydir of a tree to
// another drive.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/dated_file.h"
#include "tmux_session.h"
#include "../../support/file_bytes.h"

namespace zol::test {
namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;

std::string Read(const fs::path& p) {
  return zol::test::ReadFileBytes(p);
}

time_t MTime(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mtime;
}

class CopyE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zol-copy-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    for (const char* d : {"c", "d", "e", "cache", "run"}) fs::create_directories(base_ / d);
    fs::permissions(base_ / "run", fs::perms::owner_all);
  }
  void TearDown() override {
    session_.reset();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  fs::path C(const std::string& rel) const { return base_ / "c" / rel; }
  fs::path D(const std::string& rel) const { return base_ / "d" / rel; }
  void File(const fs::path& p, size_t size, char fill, int y = 2020, int mo = 5, int d = 6, int h = 7, int mi = 8) {
    MakeDatedFile(p, size, fill, y, mo, d, h, mi, 10);
  }
  // The drives, and a runtime, cache and EMS directory of this test's own:
  // tests running side by side never meet each other's launchers.
  std::vector<std::string> Env() const {
    return {"ZOL_DRIVES=C=" + (base_ / "c").string() + ";D=" + (base_ / "d").string() + ";E=" + (base_ / "e").string(),
            "XDG_CACHE_HOME=" + (base_ / "cache").string(), "XDG_RUNTIME_DIR=" + (base_ / "run").string(),
            "ZOL_EMM_DIR=" + (base_ / "emm").string()};
  }
  void Start(const std::string& startDir) {
    e2e::SessionOptions options;
    options.cwd = startDir;
    options.env = Env();
    session_ = TmuxSession::Start({ZOL_EXE}, options);
    ASSERT_TRUE(session_);
    ASSERT_TRUE(session_->WaitFor("Exist")) << session_->Capture();
    Wait();
  }
  std::string Wait() { return screen_ = session_->WaitQuiet(); }
  std::string Press(const std::string& key) {
    session_->SendKeys({key});
    return Wait();
  }
  void Type(const std::string& text) {
    for (char ch : text) Press(std::string(1, ch));
  }
  // From the root (CTRL+T) the tree search (CTRL+S, which searches forward)
  // into the directory whose name begins with `name`.
  void TreeTo(const std::string& name) {
    Press("C-t");
    Press("C-s");
    ASSERT_NE(screen_.find("検索ディレクトリ"), std::string::npos) << screen_;
    Type(name);
    Press("Enter");
  }
  // Answers a question once it is shown.
  void Answer(const std::string& question, const std::string& key) {
    ASSERT_TRUE(session_->WaitFor(question)) << question << "\n" << session_->Capture();
    Wait();
    Press(key);
  }
  void Quit() {
    Press("Escape");
    Press("y");
    int status = -1;
    EXPECT_TRUE(session_->WaitEnded(&status));
  }

  fs::path base_;
  std::unique_ptr<TmuxSession> session_;
  std::string screen_;
};

TEST_F(CopyE2E, ThreeFilesFromTwoDirectoriesArriveInAThird) {
  File(C("SRC1/Long report name.txt"), 3000, 'l', 2019, 1, 2, 3, 4);
  File(C("SRC1/資料.TXT"), 20, 'j', 2018, 2, 3, 4, 5);
  File(C("SRC2/it's $5 \"deal\".txt"), 7, 'q', 2017, 3, 4, 5, 6);
  fs::create_directories(C("DEST"));
  Start((base_ / "c").string());
  TreeTo("SRC1");
  Press("Right");
  Press("Space");
  Press("Space");
  Press("Left");
  TreeTo("SRC2");
  Press("Right");
  Press("Space");
  ASSERT_NE(screen_.find("Marked   3 Files"), std::string::npos) << screen_;
  Press("c");
  ASSERT_NE(TmuxSession::Line(screen_, 0).find("コピー先ディレクトリを指定して下さい。"), std::string::npos) << screen_;
  Press("c");
  TreeTo("DEST");
  Press("Enter");
  Answer("処理が正常に終了しました。", "Enter");
  EXPECT_EQ(TmuxSession::Line(screen_, 0).find("コピー先"), std::string::npos) << "the header went: " << screen_;
  for (const char* f : {"SRC1/Long report name.txt", "SRC1/資料.TXT", "SRC2/it's $5 \"deal\".txt"}) {
    const fs::path src = C(f), dst = C("DEST") / fs::path(f).filename();
    SCOPED_TRACE(f);
    ASSERT_TRUE(fs::exists(dst)) << [&] { std::string s; for (auto& e : fs::directory_iterator(C("DEST"))) s += e.path().filename().string() + "|"; return s; }();
    EXPECT_EQ(Read(dst), Read(src));
    EXPECT_EQ(MTime(dst), MTime(src));
    EXPECT_TRUE(fs::exists(src));
  }
  Quit();
}

TEST_F(CopyE2E, AMoveAcrossTwoDrives) {
  File(C("SRC/A.TXT"), 100, 'a');
  File(C("SRC/B.TXT"), 70000, 'b');  // more than one transfer buffer
  Start(C("SRC").string());
  Press("Right");
  Press("Space");
  Press("Space");
  Press("m");
  ASSERT_NE(TmuxSession::Line(screen_, 0).find("移動先ディレクトリを指定して下さい。"), std::string::npos) << screen_;
  Press("d");
  Press("Enter");
  Answer("処理が正常に終了しました。", "Enter");
  EXPECT_EQ(Read(D("A.TXT")), std::string(100, 'a'));
  EXPECT_EQ(Read(D("B.TXT")), std::string(70000, 'b'));
  EXPECT_FALSE(fs::exists(C("SRC/A.TXT")));
  EXPECT_FALSE(fs::exists(C("SRC/B.TXT")));
  Quit();
}

TEST_F(CopyE2E, ATwoLevelTreeCopiedToAnotherDrive) {
  File(C("SRC/A.TXT"), 10, 'a');
  File(C("SRC/X/B.TXT"), 20, 'b');
  File(C("SRC/X/Y/C.TXT"), 30, 'c');
  Start(C("SRC").string());
  Press("C");
  ASSERT_NE(screen_.find("ディレクトリのコピーを行います"), std::string::npos) << screen_;
  Press("Enter");
  ASSERT_NE(TmuxSession::Line(screen_, 0).find("コピー先ディレクトリを指定して下さい。"), std::string::npos) << screen_;
  Press("d");
  Press("Enter");
  Answer("処理が正常に終了しました。", "Enter");
  EXPECT_EQ(Read(D("A.TXT")), std::string(10, 'a'));
  EXPECT_EQ(Read(D("X/B.TXT")), std::string(20, 'b'));
  EXPECT_EQ(Read(D("X/Y/C.TXT")), std::string(30, 'c'));
  EXPECT_TRUE(fs::exists(C("SRC/X/Y/C.TXT")));
  // D:'s tree shows the new directories, Y below X.
  Press("l");
  Press("d");
  EXPECT_NE(TmuxSession::Line(screen_, 3).find("└───X"), std::string::npos) << screen_;
  EXPECT_NE(TmuxSession::Line(screen_, 4).find("    └───Y"), std::string::npos) << screen_;
  Quit();
}

TEST_F(CopyE2E, TheSameNameQuestionAnsweredT) {
  File(C("SRC/NEWER.TXT"), 5, 'n', 2024, 1, 1, 0, 0);
  File(C("SRC/OLDER.TXT"), 5, 'o', 2000, 1, 1, 0, 0);
  File(C("DEST/NEWER.TXT"), 3, 'd', 2010, 1, 1, 0, 0);
  File(C("DEST/OLDER.TXT"), 3, 'd', 2010, 1, 1, 0, 0);
  Start(C("SRC").string());
  Press("Right");
  Press("Space");
  Press("Space");
  Press("c");
  Press("c");
  TreeTo("DEST");
  Press("Enter");
  Answer("同名のファイルが存在します。", "t");
  Answer("処理が正常に終了しました。", "Enter");
  EXPECT_EQ(Read(C("DEST/NEWER.TXT")), "nnnnn");
  EXPECT_EQ(Read(C("DEST/OLDER.TXT")), "ddd");
  Quit();
}

// E: is a tmpfs of 64 KB in a mount namespace of the session's own; what
// it holds is listed into a report when the program has ended.
TEST_F(CopyE2E, AFullDiskAnsweredNThenD) {
  File(C("SRC/BIG.BIN"), 100000, 'b');
  File(C("SRC/SMALL.TXT"), 10, 's');
  const fs::path e = base_ / "e", report = base_ / "report";
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs '" + e.string() + "' || exit 77; printf old > '" + e.string() +
      "/BIG.BIN'; cd '" + C("SRC").string() + "' && '" + ZOL_EXE + "'; ls -A '" + e.string() + "' > '" +
      report.string() + "'; cat '" + e.string() + "/BIG.BIN' >> '" + report.string() + "'";
  e2e::SessionOptions options;
  options.env = Env();
  const fs::path scriptFile = base_ / "run.sh";
  std::ofstream(scriptFile) << script << "\n";
  session_ = TmuxSession::StartShell("unshare -rm sh '" + scriptFile.string() + "'", options);
  ASSERT_TRUE(session_);
  if (!session_->WaitFor("Exist", 5000)) {
    int status = 0;
    if (session_->Ended(&status)) GTEST_SKIP() << "no tmpfs can be mounted here (unshare -rm refused)";
    FAIL() << session_->Capture();
  }
  Wait();
  Press("Right");
  Press("Space");  // BIG.BIN
  Press("Space");  // SMALL.TXT
  Press("c");
  Press("e");
  Press("Enter");
  Answer("同名のファイルが存在します。", "u");
  Answer("書き込み側のディスク容量が不足しています。", "n");
  Answer("マーク情報を初期化します。", "n");  // the marks stay for D below
  Answer("処理が正常に終了しました。", "Enter");
  // Again, this time on to another drive.
  Press("c");
  Press("e");
  Press("Enter");
  Answer("同名のファイルが存在します。", "u");
  Answer("書き込み側のディスク容量が不足しています。", "d");
  ASSERT_NE(TmuxSession::Line(screen_, 0).find("コピー先ディレクトリを指定して下さい。"), std::string::npos) << screen_;
  Press("d");
  Press("Enter");
  Answer("処理が正常に終了しました。", "Enter");
  Quit();
  ASSERT_TRUE(session_->WaitEnded(nullptr));
  EXPECT_EQ(Read(report), "BIG.BIN\nold") << "no partial file, the old one intact";
  EXPECT_EQ(Read(D("BIG.BIN")), std::string(100000, 'b'));
  EXPECT_EQ(Read(D("SMALL.TXT")), std::string(10, 's'));
}

// Pack and Unpack hand their work to the shipped archiver: three marked files
// packed, the archive listed by the archiver, then unpacked elsewhere.
TEST_F(CopyE2E, PackThreeFilesThenUnpackThemIntoAnotherDirectory) {
  File(C("SRC/ALPHA.TXT"), 3000, 'a', 2019, 1, 2, 3, 4);
  File(C("SRC/BETA.BIN"), 20, 'b', 2018, 2, 3, 4, 6);
  File(C("SRC/GAMMA.TXT"), 0, 'g', 2017, 3, 4, 5, 8);
  fs::create_directories(C("OUT"));
  Start(C("SRC").string());
  // Back to the file manager after the archiver, past its key prompt if any.
  auto back = [&] {
    ASSERT_TRUE(session_->WaitUntil([](const std::string& s) {
      return s.find("何かキーを押してください") != std::string::npos || s.find("Exist") != std::string::npos;
    })) << session_->Capture();
    if (Wait().find("何かキーを押してください") != std::string::npos) Press("Space");
    ASSERT_TRUE(session_->WaitFor("Exist")) << session_->Capture();
    Wait();
  };
  Press("Right");
  for (int i = 0; i < 3; ++i) Press("Space");
  Press("p");
  ASSERT_NE(screen_.find("圧縮先の書庫ファイルを指定してください。"), std::string::npos) << screen_;
  Press("Home");
  for (int i = 0; i < 8; ++i) Press("DC");
  Type("PACKED");
  Press("Enter");
  back();
  ASSERT_TRUE(fs::exists(C("SRC/PACKED.LZH"))) << screen_;
  const std::string cmd = "cd '" + C("SRC").string() + "' && '" + std::string(ZOL_PROGRAM_DIR) + "/ZOLLZH.EXE' l PACKED.LZH";
  std::string listing;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) listing.append(buf, n);
    pclose(p);
  }
  for (const char* n : {"ALPHA.TXT", "BETA.BIN", "GAMMA.TXT"}) EXPECT_NE(listing.find(n), std::string::npos) << listing;

  // The newest file first: CTRL+T puts the cursor on the archive, which U
  // takes alone; the tree to OUT, RETURN.
  Press("C-t");
  ASSERT_NE(TmuxSession::Line(screen_, 2).find("PACKED"), std::string::npos) << screen_;
  Press("u");
  ASSERT_NE(TmuxSession::Line(screen_, 0).find("解凍先ディレクトリを指定して下さい。"), std::string::npos) << screen_;
  Press("c");
  TreeTo("OUT");
  Press("Enter");
  back();
  for (const char* f : {"ALPHA.TXT", "BETA.BIN", "GAMMA.TXT"}) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(fs::exists(C("OUT") / f)) << screen_;
    EXPECT_EQ(Read(C("OUT") / f), Read(C("SRC") / f));
    EXPECT_EQ(MTime(C("OUT") / f), MTime(C("SRC") / f));
  }
  Quit();
}

// On a terminal without key releases F12 latches GRPH: the macro list shows
// the capitals, SHIFT+F12 the small letters, F12 again lets it go.
TEST_F(CopyE2E, F12ShowsTheMacroListAndShiftF12ItsSecondSet) {
  Start(C("").string());
  Press("F12");
  ASSERT_NE(screen_.find("《 マクロ一覧 》"), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("Z:"), std::string::npos) << screen_;
  EXPECT_NE(TmuxSession::Line(screen_, 24).find("LogDsk"), std::string::npos) << screen_;
  Press("S-F12");
  EXPECT_NE(screen_.find("z:zolcust"), std::string::npos) << screen_;
  EXPECT_NE(TmuxSession::Line(screen_, 24).find("Unpack"), std::string::npos) << screen_;
  Press("F12");
  EXPECT_EQ(screen_.find("マクロ一覧"), std::string::npos) << screen_;
  EXPECT_NE(TmuxSession::Line(screen_, 24).find("LogDsk"), std::string::npos) << screen_;
  Quit();
}

}  // namespace
}  // namespace zol::test
