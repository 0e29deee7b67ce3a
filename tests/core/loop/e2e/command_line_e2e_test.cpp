// `zol`'s command line as a user types it: the help, a refused option, and
// start places or drives that do not exist (or a working directory that no
// DOS path names), warned about before the start.
#include <gtest/gtest.h>

#include <string>

#include "zol_session.h"

namespace zol::test {
namespace {

TEST(CommandLineE2eTest, HelpListsOptionsAndKeysAndUnknownOptionsAreRefused) {
  for (const char* help : {"-h", "--help"}) {
    ZolSession z;
    e2e::SessionOptions o = z.Options();
    o.rows = 80;  // the whole text
    ASSERT_TRUE(z.Start({help}, o));
    int status = -1;
    ASSERT_TRUE(z.tmux->WaitEnded(&status)) << help << " started the program:\n" << z.tmux->Capture();
    EXPECT_EQ(status, 0) << help;
    const std::string screen = z.tmux->Capture();
    for (const char* text : {"--drives=TEXT", "SHIFT+ESC", "legacy: SHIFT+Q", "legacy: End or F11"})
      EXPECT_NE(screen.find(text), std::string::npos) << help << " lacks " << text << ":\n" << screen;
  }
  for (const char* option : {"-x", "--nonsense"}) {
    ZolSession z;
    ASSERT_TRUE(z.Start({"A:\\", option}));
    int status = -1;
    ASSERT_TRUE(z.tmux->WaitEnded(&status)) << option << " started the program:\n" << z.tmux->Capture();
    EXPECT_EQ(status, 2) << option;
    EXPECT_NE(z.tmux->Capture().find(std::string("unknown option ") + option), std::string::npos) << z.tmux->Capture();
  }
}

struct Case {
  std::vector<std::string> args;
  std::string drives;   // ZOL_DRIVES
  std::string warning;  // what is said before the start
};

TEST(CommandLineE2eTest, PlacesAndDrivesThatDoNotExistAreWarnedAboutThenItStartsHere) {
  const Case cases[] = {
      {{"/no/such/dir"}, "", "warning: no such directory: /no/such/dir (starting in the current directory)"},
      {{"Q:\\"}, "", "warning: drive Q: is not mapped (starting in the current directory)"},
      {{"A:\\NOSUCH"}, "", "warning: no such directory: A:\\NOSUCH (starting in the current directory)"},
      {{}, "M=/no/such/media", "warning: drive M: shows /no/such/media, which is not a directory"},
  };
  for (const Case& c : cases) {
    ZolSession z;
    fs::create_directories(z.dir / "home" / "WORK");
    e2e::SessionOptions o = z.Options();
    o.columns = 160;  // a warning on one line
    if (!c.drives.empty()) o.env.push_back("ZOL_DRIVES=" + c.drives);
    o.cwd = (z.dir / "home" / "WORK").string();
    ASSERT_TRUE(z.Start(c.args, o));
    ASSERT_TRUE(z.tmux->WaitFor(c.warning)) << z.tmux->Capture();
    ASSERT_TRUE(z.tmux->WaitFor("Press a key to start.")) << z.tmux->Capture();
    z.tmux->SendKeys({"Enter"});
    ASSERT_TRUE(z.tmux->WaitFor("Exist")) << z.tmux->Capture();
    // The home directory is drive A:.
    EXPECT_EQ(e2e::TmuxSession::Line(z.tmux->WaitQuiet(), 1).rfind(" a:\\work", 0), 0u) << z.tmux->Capture();
  }
}

// A working directory that no DOS path can name (deeper than its 64 bytes)
// is warned about too, with the place the file manager starts in instead.
TEST(CommandLineE2eTest, AWorkingDirectoryTooDeepForDosIsWarnedAbout) {
  ZolSession z;
  fs::path deep = z.dir / "home";
  for (int i = 0; i < 8; ++i) deep /= "a_long_directory_name_" + std::to_string(i);
  fs::create_directories(deep);
  e2e::SessionOptions o = z.Options();
  o.columns = 400;  // the warning on one line
  o.cwd = deep.string();
  ASSERT_TRUE(z.Start({}, o));
  ASSERT_TRUE(z.tmux->WaitFor("warning: " + deep.string() + " has no DOS path")) << z.tmux->Capture();
  EXPECT_TRUE(z.tmux->WaitFor("would pass 64 bytes (starting in A:\\)")) << z.tmux->Capture();
  ASSERT_TRUE(z.tmux->WaitFor("Press a key to start.")) << z.tmux->Capture();
  z.tmux->SendKeys({"Enter"});
  ASSERT_TRUE(z.tmux->WaitFor("Exist")) << z.tmux->Capture();
  EXPECT_EQ(e2e::TmuxSession::Line(z.tmux->WaitQuiet(), 1).rfind(" a:\\*.*", 0), 0u) << z.tmux->Capture();
}

}  // namespace
}  // namespace zol::test
