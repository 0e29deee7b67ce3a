// Browsing drives as Linux has them, through `zol` in a real terminal: a
// home with more directories and files than the panes hold, and a tree deep
// enough to send the panel to the root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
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

// The file list scrolling as the cursor goes past its last row, drawn in a
// terminal without left and right margins (the pane beside must not move
// with it, however the terminal is told to move the list).
TEST_F(LargeDriveE2E, TheFileListScrollsRowByRowAndTheTreeBesideStays) {
  for (const char* d : {"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA"}) fs::create_directories(home_ / d);
  for (int i = 0; i < 60; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.TXT", i);
    std::ofstream(home_ / name) << "file " << i << "\n";
  }
  Start(home_);
  // Each row: the tree pane's part before the file name, and the name.
  const std::regex file_name("F[0-9]{3} +\\.TXT");
  auto split = [&](const std::string& screen, std::vector<std::string>* tree, std::vector<std::string>* names) {
    tree->clear();
    names->clear();
    for (int row = 2; row <= 22; ++row) {
      const std::string line = TmuxSession::Line(screen, row);
      // The last name on the row is the list's (the viewer's title names the file too).
      size_t at = std::string::npos;
      std::string name;
      for (std::sregex_iterator m(line.begin(), line.end(), file_name), end; m != end; ++m) {
        at = size_t(m->position(0));
        name = m->str(0);
      }
      tree->push_back(line.substr(0, at));
      names->push_back(name);
    }
  };
  // A whole frame: a name on every list row, and the viewer's title naming
  // the file of the path line (a loaded machine may be caught drawing).
  auto whole = [&](const std::string& screen) {
    int found = 0;
    for (int row = 2; row <= 22; ++row) {
      const std::string line = TmuxSession::Line(screen, row);
      found += int(std::distance(std::sregex_iterator(line.begin(), line.end(), file_name), std::sregex_iterator()));
    }
    std::smatch path, title;
    const std::string path_line = TmuxSession::Line(screen, 1), title_line = TmuxSession::Line(screen, 22);
    return found == 22 && std::regex_search(path_line, path, std::regex("F[0-9]{3}")) &&
           std::regex_search(title_line, title, std::regex("F[0-9]{3}")) && path.str(0) == title.str(0);
  };
  auto press = [&](const std::string& key) {
    session_->SendKeys({key});
    session_->WaitUntil(whole, 2000);
    screen_ = session_->WaitQuiet();
  };
  press("Right");
  std::vector<std::string> tree0, names0;
  split(screen_, &tree0, &names0);
  ASSERT_FALSE(names0.back().empty()) << screen_;
  int scrolls = 0;
  for (int i = 0; i < 30; ++i) {
    std::vector<std::string> tree, names;
    press("Down");
    split(screen_, &tree, &names);
    // The tree above the quick viewer (the viewer follows the cursor file).
    for (int row = 0; row < 12; ++row) EXPECT_EQ(tree[size_t(row)], tree0[size_t(row)]) << "move " << i << "\n" << screen_;
    if (names == names0) continue;
    ++scrolls;
    // One row up: every name one row higher, a new one at the bottom.
    for (size_t row = 0; row + 1 < names.size(); ++row) EXPECT_EQ(names[row], names0[row + 1]) << "move " << i;
    EXPECT_EQ(std::count(names0.begin(), names0.end(), names.back()), 0) << names.back() << " was there already";
    names0 = names;
  }
  EXPECT_GE(scrolls, 10) << screen_;
}

}  // namespace
}  // namespace zol::test
