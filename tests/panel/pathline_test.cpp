/*
 * Checks the path line. ComposePathLine joins g_Panel.currentPath and a name into a buffer, so a
 * test sets the path first; ShowPathLine then writes the buffer between kPathLineFirst and
 * kPathLineLast. A text too long for these cells loses its front, which three dots replace, and
 * goes on at a whole Shift-JIS character.
 */
#include "panel/pathline.h"

#include <algorithm>
#include <cstring>

#include "../support/browse_fixture.h"
#include "platform/sjis/sjis.h"

namespace zol::test {
namespace {

using PathLineTest = BrowseTest;

// Where the characters of a Shift-JIS text begin.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  // A lead byte takes its trail byte with it, so a trail byte of 5Ch is not counted as a
  // backslash.
  for (size_t i = 0; i < s.size(); i += platform::IsSjisLeadStrict(uint8_t(s[i])) ? 2 : 1) starts.push_back(i);
  return starts;
}

TEST_F(PathLineTest, ALongTextKeepsItsEndAndIsCutBetweenCharacters) {
  // A path of double-byte names with names of odd and even length after it:
  // the cut falls on either byte of a character.
  for (const char* name : {"READ.TXT", "README.TXT", "READMEX.TXT"}) {
    std::string path = "C:";
    // A round adds 9 bytes, a backslash and four double-byte characters, so the path has 2 + 6 * 9
    // = 56.
    for (int i = 0; i < 6; ++i) path += Sj("\\資料資料");
    ASSERT_LT(path.size(), sizeof g_Panel.currentPath);
    std::memcpy(g_Panel.currentPath, path.c_str(), path.size() + 1);
    // Stands just past the field, to show whether the path line writes too far.
    PutText(56, 1, "Free");
    char text[kPathLineSize];
    ComposePathLine(name, text);
    const std::string full = text;
    ASSERT_GT(full.size(), size_t(kPathLineLast));
    ShowPathLine(text);

    const std::string shown = RowText(1, kPathLineFirst, kPathLineLast + 1);
    ASSERT_EQ(shown.substr(0, 3), "...") << shown;
    std::string rest = shown.substr(3);
    // Leaving out a whole character can free one cell more than needed, which shows as a blank at
    // the end.
    rest.erase(rest.find_last_not_of(' ') + 1);
    ASSERT_LE(rest.size(), full.size());
    const size_t from = full.size() - rest.size();
    EXPECT_EQ(full.substr(from), rest) << name;
    const std::vector<size_t> starts = CharStarts(full);
    EXPECT_NE(std::find(starts.begin(), starts.end(), from), starts.end()) << name << ": cut inside a character";
    EXPECT_GE(rest.size() + 3, size_t(kPathLineLast - kPathLineFirst)) << "no more cut than needed";
    EXPECT_EQ(RowText(1, 56, 59), "Free");
  }
}

TEST_F(PathLineTest, AShortTextIsShownWholeAndClearsWhatWasThere) {
  // Six characters and the closing NUL.
  std::memcpy(g_Panel.currentPath, "C:\\SRC", 7);
  // Fills the field first, so that anything the shorter text does not clear would show.
  ShowPathLine(std::string(60, 'x').c_str());
  char text[kPathLineSize];
  ComposePathLine("MAIN.C", text);
  ShowPathLine(text);
  EXPECT_EQ(RowText(1, 1, 55), "c:\\src\\MAIN.C" + std::string(55 - 13, ' '));
  std::memcpy(g_Panel.currentPath, "C:\\", 4);
  ComposePathLine("MAIN.C", text);
  EXPECT_STREQ(text, "c:\\MAIN.C");  // a root has its backslash already
  ComposePathLine("", text);
  EXPECT_STREQ(text, "c:\\");
}

}  // namespace
}  // namespace zol::test
