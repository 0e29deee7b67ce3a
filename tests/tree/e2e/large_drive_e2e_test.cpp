// Browsing drives as Linux has them, through `zol` in a real terminal: a
// home with more directories and files than the panes hold, and a tree deep
// enough to send the panel to the root.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "fixture_tree.h"
#include "tmux_session.h"

namespace zol::test {
namespace {

using e2e::TmuxSession;

class LargeDriveE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zol-large-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    home_ = base_ / "home";
    fs::create_directories(base_ / "cache");
  }
  void TearDown() override {
    session_.reset();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  void Start(const fs::path& cwd) {
    e2e::SessionOptions options;
    options.cwd = cwd.string();
    options.env = {"ZOL_DRIVES=C=" + home_.string(), "XDG_CACHE_HOME=" + (base_ / "cache").string()};
    session_ = TmuxSession::Start({ZOL_EXE}, options);
    ASSERT_TRUE(session_);
    ASSERT_TRUE(session_->WaitFor("Exist", 30000)) << session_->Capture();
    screen_ = session_->WaitQuiet();
  }
  std::string Press(const std::string& key) {
    session_->SendKeys({key});
    return screen_ = session_->WaitQuiet();
  }
  std::string PathLine() const { return TmuxSession::Line(screen_, 1); }
  static void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p).put('x');
  }

  fs::path base_, home_;
  std::unique_ptr<TmuxSession> session_;
  std::string screen_;
};

TEST_F(LargeDriveE2E, AHomeBeyondTheCapacitiesKeepsItsPlainDirectoriesAndSaysWhatWasCut) {
  for (int i = 0; i < 4200; ++i) fs::create_directories(home_ / ".cache" / ("d" + std::to_string(i)));
  for (const char* d : {"DOCS", "MUSIC", "PROJECTS/SRC"}) fs::create_directories(home_ / d);
  for (int i = 0; i < 2100; ++i) Touch(home_ / ("F" + std::to_string(i) + ".TXT"));
  Start(home_);
  const std::string last = TmuxSession::Line(screen_, 24);
  EXPECT_NE(last.find("ツリーは4095個まで (TreeMax)"), std::string::npos) << screen_;
  EXPECT_NE(TmuxSession::Line(screen_, 23).find("Exist2047+Files"), std::string::npos) << screen_;

  // The root's directories one after the other (CTRL+DOWN: the next sibling).
  Press("Down");
  std::set<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    const std::string line = PathLine();
    seen.insert(line.substr(0, line.find("\\*.*")));  // the pattern follows the path
    Press("C-Down");
  }
  for (const char* d : {" c:\\docs", " c:\\music", " c:\\projects"}) EXPECT_EQ(seen.count(d), 1u) << d << "\n" << screen_;
}

TEST_F(LargeDriveE2E, AScanThatSendsThePanelToTheRootShowsTheRootsFiles) {
  fs::path deep = home_ / "DEEP";
  for (int i = 1; i <= 17; ++i) deep /= "L" + std::to_string(i);
  fs::create_directories(deep);
  Touch(home_ / "WORK" / "MINE.TXT");
  Touch(home_ / "ROOT.TXT");
  Start(home_ / "WORK");
  EXPECT_EQ(PathLine().rfind(" c:\\*.*", 0), 0u) << screen_;
  EXPECT_NE(screen_.find("ROOT    .TXT"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("MINE"), std::string::npos) << "WORK's file under C:\\\n" << screen_;
}

}  // namespace
}  // namespace zol::test
