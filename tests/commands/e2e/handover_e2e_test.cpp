// `zol` in tmux handing work to the machine's programs and coming back:
// E with an editor that records its arguments, X with a typed command, H
// into a shell and back with the cursor where it was, V paging a Shift-JIS
// file, and a terminal too small for the restart.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sjis/sjis.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Ｚｏｌｉｘ";

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);) out.push_back(l);
  return out;
}

class HandOverE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/zol-e2e-handover-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    work_ = dir_ / "home" / "work";
    fs::create_directories(work_);
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    // The editor: records its arguments, one per line, as host paths from
    // the directory it runs in.
    editor_ = dir_ / "editor.sh";
    std::ofstream(editor_) << "#!/bin/sh\nfor f; do realpath -m -- \"$f\"; done > " << (dir_ / "edited").string() << "\n";
    fs::permissions(editor_, fs::perms::owner_all);
  }
  void TearDown() override {
    session_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void Start() {
    const std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
    e2e::SessionOptions options;
    options.cwd = work_.string();
    options.env = {"HOME=" + (dir_ / "home").string(), "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                   "XDG_CACHE_HOME=" + (dir_ / "cache").string(), "ZOL_EMM_DIR=" + (dir_ / "emm").string(),
                   "EDITOR=" + editor_.string(), "SHELL=/bin/sh", "PS1=SHELL> "};
    options.unset = {"VISUAL", "ZOL", "TMP", "TEMP", "ZOL_DRIVES"};
    session_ = e2e::TmuxSession::Start({zol}, options);
    ASSERT_TRUE(session_);
    ASSERT_TRUE(session_->WaitFor(kTitle)) << session_->Capture();
    session_->WaitQuiet();
  }
  // One key at a time, each once the screen has settled: a key waiting
  // behind another is dropped by the program's key reads.
  void Press(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      session_->SendKeys({k});
      session_->WaitQuiet();
    }
  }
  // Waits for the file manager to be back after a hand-over.
  void WaitBack() {
    ASSERT_TRUE(session_->WaitUntil([](const std::string& s) { return s.find(kTitle) != std::string::npos; }))
        << session_->Capture();
    session_->WaitQuiet();
  }
  // Keys, then the editor's record once it has been written anew.
  std::vector<std::string> Edit(const std::vector<std::string>& keys) {
    fs::remove(dir_ / "edited");
    Press(keys);
    for (int i = 0; i < 200 && !fs::exists(dir_ / "edited"); ++i) session_->WaitQuiet(20, 100);
    WaitBack();
    return LinesOf(Slurp(dir_ / "edited"));
  }
  void Quit() {
    session_->SendKeys({"Escape"});
    ASSERT_TRUE(session_->WaitFor("終了しますか？")) << session_->Capture();
    session_->SendKeys({"y"});
    int status = -1;
    ASSERT_TRUE(session_->WaitEnded(&status)) << session_->Capture();
    EXPECT_EQ(status, 0);
  }

  fs::path dir_, work_, editor_;
  std::unique_ptr<e2e::TmuxSession> session_;
};

TEST_F(HandOverE2e, EditsTheCursorFileThenEveryMarkedFile) {
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) std::ofstream(work_ / n) << n;
  Start();
  std::vector<std::string> one = Edit({"Right", "e"});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(fs::path(one[0]).parent_path(), work_);
  // HOME/CLR marks every file of the directory.
  std::vector<std::string> three = Edit({"Right", "Home", "e"});
  std::sort(three.begin(), three.end());
  EXPECT_EQ(three, (std::vector<std::string>{(work_ / "a.txt").string(), (work_ / "b.txt").string(),
                                             (work_ / "c.txt").string()}));
  Quit();
}

TEST_F(HandOverE2e, ATypedCommandRunsAndTheListWaitsForAKey) {
  std::ofstream(work_ / "a.txt") << "a";
  Start();
  Press({"Right", "x"});
  ASSERT_TRUE(session_->WaitFor("コマンドを入力してください。")) << session_->Capture();
  EXPECT_NE(session_->Capture().find("A.TXT"), std::string::npos) << session_->Capture();
  // What is typed goes in front of the name.
  session_->SendText("touch NEW.TXT ");
  session_->WaitQuiet();
  session_->SendKeys({"Enter"});
  ASSERT_TRUE(session_->WaitFor("何かキーを押してください。")) << session_->Capture();
  EXPECT_TRUE(fs::exists(work_ / "NEW.TXT"));
  session_->SendKeys({"Space"});
  WaitBack();
  Quit();
}

TEST_F(HandOverE2e, TheShellAndBackWithTheCursorWhereItWas) {
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) std::ofstream(work_ / n) << n;
  Start();
  const std::vector<std::string> before = Edit({"Right", "Down", "e"});
  ASSERT_EQ(before.size(), 1u);
  session_->SendKeys({"h"});
  ASSERT_TRUE(session_->WaitFor("SHELL>")) << session_->Capture();
  const std::string shell = session_->Capture();
  EXPECT_EQ(e2e::TmuxSession::Line(shell, 0), "ＥＸＩＴでＺＯＬに戻ります。") << shell;
  EXPECT_EQ(shell.find(kTitle), std::string::npos) << shell;
  session_->SendText("exit");
  session_->SendKeys({"Enter"});
  WaitBack();
  // The same file is under the cursor: the restart kept the pane and row.
  EXPECT_EQ(Edit({"e"}), before);
  Quit();
}

TEST_F(HandOverE2e, ViewPagesAShiftJisFile) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "日本語の行 " + std::to_string(i) + "\r\n";
  std::string sjis;
  ASSERT_TRUE(platform::Utf8ToSjis(text, &sjis));
  std::ofstream(work_ / "sjis.txt", std::ios::binary) << sjis;
  Start();
  Press({"Right", "v"});
  ASSERT_TRUE(session_->WaitFor("-- 続く --")) << session_->Capture();
  EXPECT_EQ(e2e::TmuxSession::Line(session_->Capture(), 0), "日本語の行 1") << session_->Capture();
  session_->SendKeys({"q"});
  WaitBack();
  Quit();
}

TEST_F(HandOverE2e, ARestartWaitsWhileTheTerminalIsTooSmall) {
  Start();
  // Into the shell, the terminal made small there, and out again.
  auto shrinkInTheShell = [this] {
    session_->SendKeys({"h"});
    ASSERT_TRUE(session_->WaitFor("SHELL>")) << session_->Capture();
    session_->Resize(60, 15);
    session_->SendText("exit");
    session_->SendKeys({"Enter"});
    ASSERT_TRUE(session_->WaitFor("端末が小さすぎます")) << session_->Capture();
  };
  shrinkInTheShell();
  session_->Resize(80, 25);
  WaitBack();
  // Again, and ESC ends Zolix as its quit does.
  shrinkInTheShell();
  session_->SendKeys({"Escape"});
  int status = -1;
  ASSERT_TRUE(session_->WaitEnded(&status)) << session_->Capture();
  EXPECT_EQ(status, 0);
}

}  // namespace
