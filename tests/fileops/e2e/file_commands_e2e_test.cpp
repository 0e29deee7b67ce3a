// Delete, mKdir, rmDir, Sort and Find through `zol` in a real terminal, each checked on
// disk and on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sandbox.h"
#include "tmux_session.h"

namespace zol::test {
namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;

// Each test gets a sandbox and a `zol` of its own, with three small files on C:. `screen_` is the
// capture from the last Wait or Press, and Shows, InOrder and TreePane look only at that copy, so
// a key sent without a Wait after it is not yet visible to them.
class FileCommandsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // Home, runtime, cache and EMS directories of this run alone.
    sandbox_ = std::make_unique<e2e::Sandbox>("zol-fileops-e2e");
    drive_ = fs::path(sandbox_->dir()) / "drive";
    fs::create_directories(drive_);
    for (const char* n : {"F1.TXT", "F2.TXT", "F3.TXT"}) std::ofstream(drive_ / n) << n;
    Start();
  }
  // zol on the drive, anew (after the last run quit, or to see files made since).
  void Start() {
    // Dropped first; by plain assignment the new `zol` would start while the old session still
    // existed in the same sandbox.
    session_.reset();
    e2e::SessionOptions options = sandbox_->Options();
    options.cwd = drive_.string();
    options.env.push_back("ZOL_DRIVES=C=" + drive_.string());
    session_ = TmuxSession::Start({ZOL_EXE}, options);
    ASSERT_TRUE(session_);
    // The file count shows that the main screen is up; the Wait after it lets the rest of the
    // drawing settle.
    ASSERT_TRUE(session_->WaitFor("Exist")) << session_->Capture();
    Wait();
  }
  // Where the texts stand on the screen: each after the one before.
  bool InOrder(std::initializer_list<const char*> texts) const {
    // The search goes on from the start of the last match, not its end, so the texts given must
    // differ from one another.
    size_t at = 0;
    for (const char* t : texts)
      if ((at = screen_.find(t, at)) == std::string::npos) return false;
    return true;
  }
  void TearDown() override {
    // The session goes before the sandbox because its program runs in the sandbox's directories.
    session_.reset();
    sandbox_.reset();
  }
  std::string Wait() { return screen_ = session_->WaitQuiet(); }
  std::string Press(const std::string& key) {
    session_->SendKeys({key});
    return Wait();
  }
  bool Shows(const std::string& text) const { return screen_.find(text) != std::string::npos; }
  // The tree pane's rows.
  std::string TreePane() const {
    std::string out;
    // The 40 are bytes, and a box-drawing character takes three in UTF-8, so the cut never reaches
    // beyond column 40 into the file pane.
    for (int r = 2; r < 22; ++r) out += TmuxSession::Line(screen_, r).substr(0, 40) + "\n";
    return out;
  }

  std::unique_ptr<e2e::Sandbox> sandbox_;
  fs::path drive_;
  std::unique_ptr<TmuxSession> session_;
  std::string screen_;
};

TEST_F(FileCommandsE2E, TwoMarkedFilesGoWithYAndA) {
  Press("Right");
  // Marking also moves the cursor on, so two presses mark two files.
  Press("Space");
  Press("Space");
  ASSERT_TRUE(Shows("Marked   2 Files")) << screen_;
  Press("d");
  ASSERT_TRUE(Shows("ファイルを削除します")) << screen_;
  Press("y");
  ASSERT_TRUE(Shows("ファイルを削除します")) << "the second file is asked about: " << screen_;
  Press("a");
  ASSERT_TRUE(Shows("処理が正常に終了しました")) << screen_;
  Press("Enter");
  // Counts the files instead of naming the one left, which depends on the order of the list.
  int left = 0;
  for (const char* n : {"F1.TXT", "F2.TXT", "F3.TXT"}) left += fs::exists(drive_ / n);
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(Shows("Exist   1 Files")) << screen_;
  EXPECT_TRUE(Shows("Marked   0 Files")) << screen_;
}

TEST_F(FileCommandsE2E, ADirectoryMadeThenRemovedWithItsFiles) {
  Press("k");
  ASSERT_TRUE(Shows("作成するディレクトリ名を入力して下さい")) << screen_;
  session_->SendText("newdir");
  Wait();
  Press("Enter");
  ASSERT_TRUE(fs::is_directory(drive_ / "newdir"));
  ASSERT_NE(TreePane().find("NEWDIR"), std::string::npos) << screen_;
  // Written from outside after the directory was made, so the removal has to deal with files that
  // `zol` did not create.
  for (const char* n : {"IN1.TXT", "IN2.TXT"}) std::ofstream(drive_ / "newdir" / n) << n;
  // Onto its node: the path line follows the tree cursor.
  for (int i = 0; i < 3 && TmuxSession::Line(screen_, 1).find("c:\\newdir") == std::string::npos; ++i) Press("Down");
  // Must hold before D is pressed, since the command acts on the directory under the tree cursor.
  ASSERT_NE(TmuxSession::Line(screen_, 1).find("c:\\newdir"), std::string::npos) << screen_;
  Press("D");
  ASSERT_TRUE(Shows("ディレクトリの削除を行います")) << screen_;
  Press("Enter");
  ASSERT_TRUE(Shows("処理が正常に終了しました")) << screen_;
  Press("Enter");
  EXPECT_FALSE(fs::exists(drive_ / "newdir"));
  EXPECT_EQ(TreePane().find("NEWDIR"), std::string::npos) << screen_;
  EXPECT_TRUE(fs::exists(drive_ / "F1.TXT"));
}

TEST_F(FileCommandsE2E, SizeDescendingWrittenToDiskIsTheOrderOfTheNextRun) {
  // Sizes 1, 3 and 2 for A, B and C give the order B, C, A, which is neither the order of the
  // names nor its reverse.
  for (const char* n : {"F1.TXT", "F2.TXT", "F3.TXT"}) fs::remove(drive_ / n);
  std::ofstream(drive_ / "A.TXT") << "1";
  std::ofstream(drive_ / "B.TXT") << "333";
  std::ofstream(drive_ / "C.TXT") << "22";
  Start();
  Press("s");
  ASSERT_TRUE(Shows("ソートする条件を指定してください")) << screen_;
  Press("S");  // s: size descending in the first field
  for (int i = 0; i < 4; ++i) Press("Down");
  Press("w");
  ASSERT_TRUE(InOrder({"B       .TXT", "C       .TXT", "A       .TXT"})) << screen_;
  EXPECT_FALSE(fs::exists(drive_ / "__SORT__.ZOL"));
  Press("Escape");
  Press("y");
  // This run is given no sort command, so the order has to come from what the first one wrote.
  Start();
  EXPECT_TRUE(InOrder({"B       .TXT", "C       .TXT", "A       .TXT"})) << "listed in the order written: " << screen_;
}

TEST_F(FileCommandsE2E, FindJumpsToTheFileInAnotherDirectory) {
  fs::create_directories(drive_ / "SUB");
  // NOTE.DOC is the only match for *.DOC and lies between the other two by name, so a cursor
  // merely left at either end of a name-ordered list would not pass.
  for (const char* n : {"AAA.TXT", "NOTE.DOC", "ZZZ.TXT"}) std::ofstream(drive_ / "SUB" / n) << n;
  Start();
  Press("f");
  ASSERT_TRUE(Shows("検索ファイル名を入力して下さい")) << screen_;
  session_->SendText("*.DOC");
  Wait();
  Press("Enter");
  ASSERT_TRUE(Shows("ファイル検索")) << screen_;
  ASSERT_TRUE(Shows("c:\\sub\\note.doc")) << screen_;
  Press("Enter");
  const std::string pathLine = TmuxSession::Line(screen_, 1);
  EXPECT_NE(pathLine.find("c:\\sub\\"), std::string::npos) << screen_;
  EXPECT_NE(pathLine.find("NOTE.DOC"), std::string::npos) << "the cursor on the file: " << screen_;
}

}  // namespace
}  // namespace zol::test
