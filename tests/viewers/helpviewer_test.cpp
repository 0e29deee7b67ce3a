/*
 * Checks how help text is cut into lines, and how the help viewer pages through it, draws its
 * window and gives the screen back. HelpLines is called directly on strings, while the viewer
 * tests map a directory of their own as drive Z, put a ZOL.HLP there or leave it out, and run
 * ShowHelp. ShowHelp returns only when the viewing is over, so what the window shows meanwhile is
 * checked from the keyboard side, at the moment the viewer asks for a key.
 */
#include "viewers/helpviewer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/browse_fixture.h"
#include "core/keycodes.h"
#include "viewers/help_pages.h"

namespace zol::test {
namespace {

using Lines = std::vector<std::string>;

// In the double-byte case, 77 letters leave one byte of the 78, too little for the two-byte
// character, so it is dropped and the next line starts at "bc".
TEST(HelpLines, LinesAsTheViewerReadsThem) {
  const std::string kanji = "\x88\xA0";
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += char('0' + i % 10);
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF alone, as a Linux editor writes it", "one\ntwo\n", {"one", "two"}},
      {"empty lines stay", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a last line without a line end is kept whole", "one\r\ntwo", {"one", "two"}},
      {"a lone CR is a character", "a\rb\n", {"a\rb"}},
      // 78 shown, the 79th lost at the cut, the 80th on the next line.
      {"a line of 100 characters", hundred + "\r\n", {hundred.substr(0, 78), hundred.substr(79)}},
      {"a double-byte character at the cut goes whole", std::string(77, 'a') + kanji + "bc\n",
       {std::string(77, 'a'), "bc"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpLines(c.text), c.lines) << c.what;
}

class HelpViewerTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    // The serial number gives each test of a run its own directory, so a ZOL.HLP written by one is
    // not found by the next.
    programDir_ = root_ / ("z" + std::to_string(++serial_));
    fs::create_directories(programDir_);
    MapDrive(25, programDir_);
    ASSERT_STREQ(g_Panel.programDir, "Z:\\");
  }
  // The text must not be longer than 78 bytes, or the unsigned subtraction wraps round.
  static std::string Padded(const std::string& s) { return s + std::string(78 - s.size(), ' '); }
  fs::path programDir_;
  static inline int serial_ = 0;
};

constexpr uint16_t kDown = Key(0x3D), kUp = Key(0x3A), kRollUp = Key(0x36), kRollDown = Key(0x37);

TEST_F(HelpViewerTest, PagesOfElevenLines) {
  {
    // The inner block closes the stream, so the lines are on disk before ShowHelp reads them.
    std::ofstream out(programDir_ / "ZOL.HLP", std::ios::binary);
    for (int i = 1; i <= 25; ++i) out << "line " << i << "\r\n";
  }
  // The window is 12 rows high in a screen of 25, so it starts at row 6: 11 rows of text, then the
  // bottom edge.
  const int top = (25 - 12) / 2;
  const std::vector<std::string> before = ScreenWithAttributes();
  // The help window's text rows each time the viewer waits for a key.
  std::vector<std::vector<std::string>> snapshots;
  KeyFeed feed({kDown, kDown, kDown, kUp, kRollUp, kRollDown, kRollDown, kRollDown});
  feed.beforeKey = [&] {
    std::vector<std::string> rows;
    for (int y = top; y < top + 11; ++y) rows.push_back(CellsText(y, 1, 78));
    snapshots.push_back(rows);
  };
  EXPECT_EQ(ShowHelp(), kCodeWait);
  auto page = [](int first, int count) {
    std::vector<std::string> rows;
    for (int j = 0; j < 11; ++j) rows.push_back(Padded(j < count ? "line " + std::to_string(first + j) : ""));
    return rows;
  };
  const std::vector<std::vector<std::string>> expected = {
      page(1, 11), page(12, 11), page(23, 3), page(23, 3),  // DOWN on the last page changes nothing
      page(12, 11), page(23, 3), page(12, 11), page(1, 11), page(1, 11)};
  EXPECT_EQ(snapshots, expected);
  EXPECT_EQ(ScreenWithAttributes(), before);  // ESC gives the screen back cell for cell
}

TEST_F(HelpViewerTest, TheWindowAndItsHeading) {
  { std::ofstream(programDir_ / "ZOL.HLP", std::ios::binary) << "Heading\nsecond\n"; }
  const int top = (25 - 12) / 2;
  struct Probe : platform::KbdSource {
    int top;
    bool seen = false;
    // The checks run at the first poll only, when the window is drawn. The ESC pushed after them
    // is what lets ShowHelp return.
    bool Poll(int) override {
      if (!seen) {
        seen = true;
        EXPECT_EQ(CellsText(top, 1, 7), "Heading");
        EXPECT_EQ(platform::CellAttr(1, top), 0xA5);        // on the coloured top edge
        EXPECT_EQ(platform::CellAttr(1, top + 1), 0xE1);    // the interior
        EXPECT_EQ(platform::CellAttr(0, top + 5), 0xA5);
        EXPECT_EQ(platform::CellAttr(79, top + 5), 0xA5);
        EXPECT_EQ(CellsText(top + 11, 69, 76), platform::Sj("ESC:終了"));
        platform::KbdPush(kEscKey);
      }
      return true;
    }
  } probe;
  probe.top = top;
  platform::KbdSetSource(&probe);
  ShowHelp();
  // The probe is a local object, so it is unhooked before it goes out of scope.
  platform::KbdSetSource(nullptr);
  EXPECT_TRUE(probe.seen);
}

TEST_F(HelpViewerTest, NoHelpFileLeavesNothing) {
  const std::vector<std::string> before = ScreenWithAttributes();
  KeyFeed feed({kDown});
  EXPECT_EQ(ShowHelp(), kCodeWait);
  // Without a file the viewer returns before it asks for a key, with the same code as after a
  // normal viewing.
  EXPECT_EQ(feed.used(), 0u);
  EXPECT_EQ(ScreenWithAttributes(), before);
}

}  // namespace
}  // namespace zol::test
