// The terminal resized while the file manager waits: the screen is laid out
// again for the new number of rows and drawn whole (the function keys on its
// last row too), the file cursor where it was.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>

#include "zol_session.h"

namespace zol::test {
namespace {

// How many rows of a screen hold `text`.
int RowsWith(const std::string& screen, const std::string& text) {
  int n = 0;
  for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++n;
  return n;
}

// Zolix started on drive C: holding SUBDIR and `files`, its first frame drawn.
::testing::AssertionResult StartOnDrive(ZolSession& z, std::initializer_list<const char*> files) {
  const fs::path drive = z.dir / "drive";
  fs::create_directories(drive / "SUBDIR");
  for (const char* name : files) std::ofstream(drive / name) << name;
  e2e::SessionOptions o = z.Options({"ZOL_DRIVES=C=" + drive.string()});
  o.cwd = drive.string();
  if (!z.Start({}, o)) return ::testing::AssertionFailure() << "no session";
  if (!z.tmux->WaitFor("Exist")) return ::testing::AssertionFailure() << z.tmux->Capture();
  z.tmux->WaitQuiet();
  return ::testing::AssertionSuccess();
}

TEST(ResizeE2eTest, TheScreenFollowsTheTerminalsRows) {
  ZolSession z;
  ASSERT_TRUE(StartOnDrive(z, {"ONE.TXT", "TWO.TXT", "THREE.TXT"}));
  z.Press("Right");
  const std::string before = z.Press("Down");
  // The path line up to the free space (which other work on the disk moves).
  auto pathOf = [](const std::string& screen) {
    const std::string line = e2e::TmuxSession::Line(screen, 1);
    return line.substr(0, line.find("Free"));
  };
  const std::string pathLine = pathOf(before);

  // Below 20 rows the terminal says it is too small, and the layout waits.
  z.tmux->Resize(80, 15);
  ASSERT_TRUE(z.tmux->WaitFor("terminal too small")) << z.tmux->Capture();
  for (int rows : {20, 30, 50, 25}) {
    z.tmux->Resize(80, rows);
    // The totals sit in the bottom edge, the row above the last.
    ASSERT_TRUE(z.tmux->WaitUntil([&](const std::string& s) {
      return e2e::TmuxSession::Line(s, rows - 2).find("Exist   3 Files") != std::string::npos;
    })) << rows << " rows:\n" << z.tmux->Capture();
    const std::string screen = z.tmux->WaitQuiet();
    EXPECT_EQ(RowsWith(screen, "Exist"), 1) << rows << " rows: a stale bottom edge\n" << screen;
    EXPECT_EQ(e2e::TmuxSession::Line(screen, 0).rfind("《 Ｚｏｌｉｘ 》", 0), 0u) << screen;
    EXPECT_NE(e2e::TmuxSession::Line(screen, rows - 1).find("LogDsk"), std::string::npos)
        << rows << " rows: no function keys\n" << screen;
    EXPECT_EQ(pathOf(screen), pathLine) << rows << " rows: the file cursor moved\n" << screen;
    EXPECT_NE(screen.find("SUBDIR"), std::string::npos) << screen;
  }
}

// The macro list held open (F12) across a new layout: the list opens again
// whole, frame and title, where the new layout puts it, and closes cleanly.
TEST(ResizeE2eTest, TheMacroListOpensAgainInTheNewLayout) {
  ZolSession z;
  ASSERT_TRUE(StartOnDrive(z, {}));
  const std::string title = "《 マクロ一覧 》";
  ASSERT_NE(z.Press("F12").find(title), std::string::npos) << z.tmux->Capture();
  for (int rows : {30, 22}) {
    z.tmux->Resize(80, rows);
    ASSERT_TRUE(z.tmux->WaitUntil([&](const std::string& s) {
      return e2e::TmuxSession::Line(s, rows - 2).find("Exist") != std::string::npos;
    })) << rows << " rows:\n" << z.tmux->Capture();
    const std::string screen = z.tmux->WaitQuiet();
    int at = -1;
    for (int y = 0; y < rows; ++y)
      if (e2e::TmuxSession::Line(screen, y).find(title) != std::string::npos) at = y;
    ASSERT_GE(at, 1) << rows << " rows: no list\n" << screen;
    EXPECT_EQ(RowsWith(screen, title), 1) << screen;
    EXPECT_NE(e2e::TmuxSession::Line(screen, at - 1).find("┌──"), std::string::npos)
        << rows << " rows: the list without its frame\n" << screen;
    EXPECT_NE(e2e::TmuxSession::Line(screen, rows - 1).find("LogDsk"), std::string::npos) << screen;
  }
  const std::string closed = z.Press("F12");
  EXPECT_EQ(closed.find(title), std::string::npos) << closed;
  EXPECT_EQ(closed.find("┌──"), std::string::npos) << "a frame left behind\n" << closed;
  EXPECT_NE(closed.find("SUBDIR"), std::string::npos) << closed;
}

}  // namespace
}  // namespace zol::test
