// Sort with the order written to disk, and Find with its jump, through
// `zol` in a real terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sandbox.h"
#include "tmux_session.h"

namespace zol::test {
namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;

// Runs the program in a terminal over a throwaway drive and judges it by its screen. Press sends a
// key and waits for quiet, and Wait stores the screen in screen_, where Shows and InOrder look.
// Text sent straight to the session therefore needs its own Wait before a check. Start can run
// again within a test, over the same drive.
class SortFindE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<e2e::Sandbox>("zol-sortfind-e2e");
    drive_ = fs::path(sandbox_->dir()) / "drive";
    fs::create_directories(drive_ / "SUB" / "DEEP");
    // The sizes are 1, 3 and 2 bytes, so size descending gives B, C, A, which neither name order
    // nor its reverse gives.
    std::ofstream(drive_ / "A.TXT") << "1";
    std::ofstream(drive_ / "B.TXT") << "333";
    std::ofstream(drive_ / "C.TXT") << "22";
    for (const char* n : {"AAA.TXT", "NOTE.DOC", "ZZZ.TXT"}) std::ofstream(drive_ / "SUB" / "DEEP" / n) << n;
    Start();
  }
  void Start() {
    e2e::SessionOptions options = sandbox_->Options();
    options.cwd = drive_.string();
    options.env.push_back("ZOL_DRIVES=C=" + drive_.string());
    session_ = TmuxSession::Start({ZOL_EXE}, options);
    ASSERT_TRUE(session_);
    // A screen can be quiet before anything is drawn, so the panel's text is awaited first.
    ASSERT_TRUE(session_->WaitFor("Exist")) << session_->Capture();
    Wait();
  }
  std::string Wait() { return screen_ = session_->WaitQuiet(); }
  std::string Press(const std::string& key) {
    session_->SendKeys({key});
    return Wait();
  }
  bool Shows(const std::string& text) const { return screen_.find(text) != std::string::npos; }
  // Where the names stand on the screen: each after the one before.
  bool InOrder(std::initializer_list<const char*> names) const {
    size_t at = 0;
    for (const char* n : names) {
      // The search goes on from the last hit, so a name that stands only above it fails.
      at = screen_.find(n, at);
      if (at == std::string::npos) return false;
    }
    return true;
  }

  std::unique_ptr<e2e::Sandbox> sandbox_;
  fs::path drive_;
  std::unique_ptr<TmuxSession> session_;
  std::string screen_;
};

TEST_F(SortFindE2E, SizeDescendingWrittenToDiskIsTheOrderOfTheNextRun) {
  Press("s");
  ASSERT_TRUE(Shows("ソートする条件を指定してください")) << screen_;
  Press("S");  // s: size descending in the first field
  for (int i = 0; i < 4; ++i) Press("Down");
  Press("w");
  ASSERT_TRUE(InOrder({"B       .TXT", "C       .TXT", "A       .TXT"})) << screen_;
  EXPECT_FALSE(fs::exists(drive_ / "__SORT__.ZOL"));
  Press("Escape");
  Press("y");
  // The first run ends before the next starts; the drive stays, so the order can come back from
  // disk.
  session_.reset();
  Start();
  EXPECT_TRUE(InOrder({"B       .TXT", "C       .TXT", "A       .TXT"})) << "listed in the order written: " << screen_;
}

TEST_F(SortFindE2E, FindJumpsToTheFileInAnotherDirectory) {
  Press("f");
  ASSERT_TRUE(Shows("検索ファイル名を入力して下さい")) << screen_;
  session_->SendText("*.DOC");
  Wait();
  Press("Enter");
  ASSERT_TRUE(Shows("ファイル検索")) << screen_;
  ASSERT_TRUE(Shows("c:\\sub\\deep\\note.doc")) << screen_;
  Press("Enter");
  // Only this line is searched, as the name could also stand in the file list.
  const std::string pathLine = TmuxSession::Line(screen_, 1);
  EXPECT_NE(pathLine.find("c:\\sub\\deep"), std::string::npos) << screen_;
  EXPECT_NE(pathLine.find("NOTE.DOC"), std::string::npos) << "the cursor on the file: " << screen_;
}

}  // namespace
}  // namespace zol::test
