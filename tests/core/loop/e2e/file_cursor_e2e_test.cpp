// The commands that re-read with FEh from the file pane give the file
// cursor back on the file it stood on, not on the entry noted before.
#include <gtest/gtest.h>

#include <fstream>

#include "zol_session.h"

namespace zol::test {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> keys;  // pressed on the third file
};

TEST(FileCursorE2eTest, ReReadingCommandsKeepTheFileCursor) {
  const Case cases[] = {
      {"SHIFT+V (narrow tree pane)", {"V"}},
      {"SHIFT+Q, Y (marks cleared)", {"Q", "y"}},
  };
  for (const Case& c : cases) {
    ZolSession z;
    const fs::path drive = z.dir / "drive";
    fs::create_directories(drive);
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) std::ofstream(drive / name) << name;
    e2e::SessionOptions o = z.Options({"ZOL_DRIVES=C=" + drive.string()});
    o.cwd = drive.string();
    ASSERT_TRUE(z.Start({}, o));
    ASSERT_TRUE(z.tmux->WaitFor("Exist")) << z.tmux->Capture();
    z.tmux->WaitQuiet();
    // The cursor file's name follows the last backslash of the path line.
    auto cursorFile = [](const std::string& screen) {
      std::string line = e2e::TmuxSession::Line(screen, 1);
      line = line.substr(0, line.find("Free"));
      line = line.substr(line.rfind('\\') + 1);
      return line.substr(0, line.find(' '));
    };
    const std::string first = cursorFile(z.Press("Right"));
    z.Press("Space");  // marks the first file and moves down: a mark for SHIFT+Q to clear
    std::string screen = z.Press("Down");
    const std::string third = cursorFile(screen);
    ASSERT_NE(third, first) << screen;
    for (const std::string& k : c.keys) screen = z.Press(k);
    screen = z.tmux->WaitQuiet(400);
    EXPECT_EQ(cursorFile(screen), third) << c.what << "\n" << screen;
  }
}

}  // namespace
}  // namespace zol::test
