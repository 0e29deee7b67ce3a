// What a user of a real Linux home sees, through `zol` in a real terminal:
// files past 4 GB, links that cannot be followed, long host names, a tree
// that follows directories made by other programs, a directory the user may
// not list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "fixture_tree.h"
#include "tmux_session.h"

namespace zol::test {
namespace {

using e2e::TmuxSession;

// Runs the program on a throwaway home directory and checks the text it leaves on the terminal.
// SetUp makes only the directories; a test fills home_ before it calls Start, which maps home_ to
// drive C:. Start and Press store the settled screen in screen_, the copy that Line and FileRow
// read, so keys sent through session_ directly leave it as it was. Quit ends the program through
// its own question, after which Start can run again on the same home and cache.
class RealDriveE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zol-real-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    home_ = base_ / "home";
    fs::create_directories(home_);
    fs::create_directories(base_ / "cache");
  }
  void TearDown() override {
    session_.reset();
    std::error_code ec;
    // A directory without read permission cannot be listed, so remove_all would stop at it; its
    // rights come back before the iterator descends. Links are passed over because permissions
    // would follow them and change the target.
    for (auto& p : fs::recursive_directory_iterator(base_, fs::directory_options::skip_permission_denied, ec))
      if (!p.is_symlink() && p.is_directory()) fs::permissions(p.path(), fs::perms::owner_all, ec);
    fs::remove_all(base_, ec);
  }
  void Start(const fs::path& cwd, std::vector<std::string> prefix = {}, std::vector<std::string> env = {}) {
    e2e::SessionOptions options;
    options.cwd = cwd.string();
    options.env = {"ZOL_DRIVES=C=" + home_.string(), "XDG_CACHE_HOME=" + (base_ / "cache").string()};
    options.env.insert(options.env.end(), env.begin(), env.end());
    // The program goes last, so that a prefix such as setpriv with its options becomes the command
    // that runs it.
    prefix.push_back(ZOL_EXE);
    session_ = TmuxSession::Start(prefix, options);
    ASSERT_TRUE(session_);
    ASSERT_TRUE(session_->WaitFor("Exist", 30000)) << session_->Capture();
    screen_ = session_->WaitQuiet();
  }
  void Quit() {
    session_->SendKeys({"Escape"});
    ASSERT_TRUE(session_->WaitFor("終了しますか"));
    session_->SendKeys({"y"});
    int status = 0;
    ASSERT_TRUE(session_->WaitEnded(&status));
    session_.reset();
  }
  std::string Press(const std::string& key) {
    session_->SendKeys({key});
    return screen_ = session_->WaitQuiet();
  }
  std::string Line(int row) const { return TmuxSession::Line(screen_, row); }
  // The file row naming `name` (from its name on), or "".
  std::string FileRow(const std::string& name) const {
    // Rows 2 to 22 only: row 1 is the path line and row 23 the totals, and either could hold the
    // name as well.
    for (int r = 2; r < 23; ++r) {
      const std::string line = Line(r);
      const size_t at = line.find(name);
      if (at != std::string::npos) return line.substr(at);
    }
    return "";
  }
  static void Sparse(const fs::path& p, off_t size) {
    // One byte creates the file and truncate stretches it with a hole, so gigabytes of size take
    // almost no disk space.
    std::ofstream(p).put('x');
    ASSERT_EQ(truncate(p.c_str(), size), 0);
  }

  fs::path base_, home_;
  std::unique_ptr<TmuxSession> session_;
  std::string screen_;
};

TEST_F(RealDriveE2E, LargeFilesKeepTheirSizesAndBrokenLinksSaySo) {
  // The cast comes before the shift because 5 << 30 does not fit an int. The result is 5 *
  // 1073741824 = 5368709120 bytes.
  Sparse(home_ / "BIG.ISO", off_t(5) << 30);
  std::ofstream(home_ / "FOUR.TXT") << "abc\n";
  fs::create_symlink("nowhere.txt", home_ / "BROKEN");
  Start(home_);
  EXPECT_NE(FileRow("BIG     .ISO").find("5368709120"), std::string::npos) << screen_;
  // The link counts as a file but adds no bytes: 5368709120 and the 4 of "abc\n" make 5368709124.
  EXPECT_NE(Line(23).find("Exist   3 Files 5368709124 Bytes"), std::string::npos) << screen_;
  EXPECT_NE(FileRow("BROKEN").find("リンク切れ"), std::string::npos) << screen_;

  Press("Right");
  // The order of the list is not assumed: a backslash before the name is the path of the cursor's
  // file, not its padded list row. Space also moves the cursor on, so three rounds pass all three
  // files and leave the link unmarked.
  for (int i = 0; i < 3; ++i) {
    if (screen_.find("\\BIG.ISO") != std::string::npos || screen_.find("\\FOUR.TXT") != std::string::npos) {
      Press("Space");
    } else {
      Press("Down");
    }
  }
  EXPECT_NE(Line(23).find("Marked   2 Files 5368709124 Bytes"), std::string::npos) << screen_;
  // To the link and RETURN on it: a notice, no program is started.
  for (int i = 0; i < 3 && screen_.find("\\BROKEN") == std::string::npos; ++i) Press("Up");
  ASSERT_NE(screen_.find("\\BROKEN"), std::string::npos) << screen_;
  session_->SendKeys({"Enter"});
  EXPECT_TRUE(session_->WaitFor("開けません")) << session_->Capture();
  // Closes the notice, so that the Escape sent by Quit reaches the panes.
  Press("Enter");
  Quit();
}

TEST_F(RealDriveE2E, DirectoriesMadeElsewhereAndLongNamesShowAtTheNextStart) {
  fs::create_directories(home_ / "Documents" / "My Projects");
  fs::create_directories(home_ / "MUSIC");
  Start(home_ / "Documents");
  EXPECT_EQ(Line(1).rfind(" c:\\Documents", 0), 0u) << "the host's name, not the alias\n" << screen_;
  Quit();
  bool kept = false;
  for (const auto& e : fs::recursive_directory_iterator(base_ / "cache")) kept |= e.is_regular_file();
  EXPECT_TRUE(kept) << "the scan was kept without T";

  // The cache from the first run knows MUSIC and not FRESH, so a tree taken from it unchecked
  // would fail both expectations below.
  fs::create_directories(home_ / "Documents" / "FRESH");
  fs::remove_all(home_ / "MUSIC");
  Start(home_ / "Documents");
  EXPECT_NE(screen_.find("FRESH"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("MUSIC"), std::string::npos) << screen_;
  Quit();
}

// Permission bits forbid root nothing: the program runs as another user.
TEST_F(RealDriveE2E, AnUnreadableDirectorySaysSoAsAUserWithoutRoot) {
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to leave root";
  fs::create_directories(home_ / "LOCKED");
  std::ofstream(home_ / "LOCKED" / "SECRET.TXT") << "x";
  std::ofstream(home_ / "OPEN.TXT") << "x";
  // Execute without read: the directory can still be the working directory, but its names cannot
  // be listed.
  fs::permissions(home_ / "LOCKED", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  std::vector<std::string> prefix;
  if (geteuid() == 0) {
    // mkdtemp creates base_ with mode 0700, which would keep the other user from reaching anything
    // below it.
    for (const fs::path& p : {base_, home_}) fs::permissions(p, fs::perms(0755));
    if (chown((base_ / "cache").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot hand the cache over";
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  Start(home_ / "LOCKED", prefix, {"ZOL_EMM_DIR=none", "XDG_RUNTIME_DIR=" + (base_ / "cache").string()});
  EXPECT_NE(screen_.find("ディレクトリを読めません。"), std::string::npos) << screen_;
  // SECRET.TXT is there, so the failed listing must not be reported as an empty directory.
  EXPECT_EQ(screen_.find("ファイルがありません"), std::string::npos) << screen_;
  Quit();
}

}  // namespace
}  // namespace zol::test
