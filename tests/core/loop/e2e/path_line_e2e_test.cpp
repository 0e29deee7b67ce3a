// A path too long for the path line loses its beginning, not its end: the
// current directory, the cursor file and the free-space figure stay whole.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "zol_session.h"

namespace zol::test {
namespace {

TEST(PathLineE2eTest, ALongPathIsCutFromTheLeft) {
  ZolSession z;
  const fs::path drive = z.dir / "drive";
  fs::path deep = drive;
  for (const char* level : {"LEVELONE", "LEVELTWO", "LEVELTRE", "LEVELFOU", "LEVELFIV", "LEVELSIX"}) deep /= level;
  fs::create_directories(deep);
  std::ofstream(deep / "LASTFILE.TXT") << "x";
  e2e::SessionOptions o = z.Options({"ZOL_DRIVES=C=" + drive.string()});
  o.cwd = deep.string();
  ASSERT_TRUE(z.Start({}, o));
  ASSERT_TRUE(z.tmux->WaitFor("Exist")) << z.tmux->Capture();
  z.tmux->WaitQuiet();

  // Tree pane (the pattern after the path), then the file pane (the cursor
  // file after it).
  const std::regex tree(R"(^ \.\.\..*\\levelsix\\\*\.\* +Free +[0-9,.KMGT]+ Bytes$)");
  const std::regex files(R"(^ \.\.\..*\\levelsix\\LASTFILE\.TXT +Free +[0-9,.KMGT]+ Bytes$)");
  std::string line = e2e::TmuxSession::Line(z.tmux->Capture(), 1);
  EXPECT_TRUE(std::regex_match(line, tree)) << line;
  line = e2e::TmuxSession::Line(z.Press("Right"), 1);
  EXPECT_TRUE(std::regex_match(line, files)) << line;
  line = e2e::TmuxSession::Line(z.Press("Left"), 1);
  EXPECT_TRUE(std::regex_match(line, tree)) << line;
}

}  // namespace
}  // namespace zol::test
