// The input histories on the EMS page: UP and DOWN in the input line, the
// prefix search, what RETURN stores, the page mapped only while used.
#include "dialogs/history.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/history_page.h"
#include "ems_fixture.h"

namespace zol::test {
namespace {

// A 12-byte line with the 512-byte area of the new name, in a 42 x 5 window.
class InputHistory : public HistoryTest {
 protected:
  // Screen position of the field: the window's origin, (80 - 42) / 2 = 19 and (25 - 5) / 2 = 10,
  // plus the field's place in the window.
  static constexpr int kX = 19 + 15, kY = 10 + 3;
  // The field's 12 bytes and a terminator; Run copies its initial text in unchecked, so that must
  // fit as well.
  char buffer[13] = {};
  InputField field{15, 3, 12, 0, uint16_t(offsetof(HistoryPage, newName)), 512, buffer};
  DialogSpec dialog{kDialogInput, 42, 5, 0, nullptr, 1, 0, kNoKey, kNoKey, {}};

  // The base class must run first: it binds the empty history page that Store and the dialog use.
  void SetUp() override {
    HistoryTest::SetUp();
    dialog.items.input = &field;
  }
  void Store(std::initializer_list<const char*> lines) {
    for (const char* s : lines) ASSERT_EQ(HistoryAdd(&field, s), 0) << s;
  }
  // Runs the dialog on `initial` and returns the line shown before each key.
  std::vector<std::string> Run(const char* initial, std::vector<Stroke> keys, int* result = nullptr) {
    std::strcpy(buffer, initial);
    KeyScript script(keys);
    std::vector<std::string> shown;
    // Entry i of the result is the line as keys 0 to i - 1 left it, so entry 0 is the initial
    // text, and the effect of the last key shows only in buffer.
    script.beforeKey = [&](size_t) {
      std::string s = Cells(kX, kY, 12);
      // On a blank line find_last_not_of returns npos, and npos + 1 is 0, so the whole string is
      // erased and "" is recorded.
      s.erase(s.find_last_not_of(' ') + 1);
      shown.push_back(s);
    };
    int r = RunDialog(&dialog);
    if (result) *result = r;
    EXPECT_FALSE(script.ranDry());
    return shown;
  }
  std::vector<std::string> Entries() {
    // HistoryCount refreshes field.historyCount from the page; the loop relies on that, since
    // lines may have been stored since the last count.
    HistoryCount(&field);
    std::vector<std::string> out;
    char text[13];
    for (int n = 0; n < field.historyCount; ++n) {
      EXPECT_EQ(HistoryGet(&field, text, n), 0);
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(InputHistory, UpAndDownWalkTheEntries) {
  Store({"one", "two", "three"});
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<Stroke> keys;
    V shown;  // the line before each key after the first
    // The text left in the buffer. These rows end with ESC, which keeps the line last shown
    // instead of restoring the initial one.
    const char* text;
  } cases[] = {
      {"UP shows the newest, UP again the one before", {{kUp}, {kUp}, {kEsc}}, {"three", "two"}, "two"},
      {"UP at the oldest keeps it", {{kUp}, {kUp}, {kUp}, {kUp}, {kEsc}}, {"three", "two", "one", "one"}, "one"},
      {"DOWN past the newest gives an empty line", {{kUp}, {kDown}, {kEsc}}, {"three", ""}, ""},
      {"DOWN at the start stays past the newest", {{kDown}, {kUp}, {kEsc}}, {"", "three"}, "three"},
  };
  for (const Case& c : cases) {
    V shown = Run("", c.keys);
    // The first entry is the initial empty line in every row, so the table leaves it out.
    shown.erase(shown.begin());
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_STREQ(buffer, c.text) << c.what;
  }
}

TEST_F(InputHistory, ReturnStoresTheLineOnceAndNeverAnEmptyOne) {
  Store({"one", "two"});
  struct Case {
    const char* what;
    const char* initial;
    std::vector<Stroke> keys;
    // The rows build on one another, since the page is not emptied between them: "one" added by
    // the third row is still there in the fourth and fifth. Moving a row changes what the others
    // must expect.
    std::vector<std::string> entries;
  } cases[] = {
      {"the newest again adds nothing", "", {{kUp}, {kReturn}}, {"one", "two"}},
      {"an empty line adds nothing", "", {{kReturn}}, {"one", "two"}},
      {"an older line becomes the newest too", "", {{kUp}, {kUp}, {kReturn}}, {"one", "two", "one"}},
      {"ESC stores nothing", "new", {{kEsc}}, {"one", "two", "one"}},
      {"a typed line", "", Seq({Typed("ren"), {{kReturn}}}), {"one", "two", "one", "ren"}},
  };
  for (const Case& c : cases) {
    Run(c.initial, c.keys);
    EXPECT_EQ(Entries(), c.entries) << c.what;
  }
}

TEST_F(InputHistory, ShiftUpWalksOlderLinesBeginningWithWhatWasTyped) {
  Store({"copy a", "dir", "cd x", "copy b", "cls"});
  // Two typed letters, three SHIFT+UP, one SHIFT+DOWN and ESC are seven keys, so shown[3] is the
  // line after the first SHIFT+UP.
  std::vector<Stroke> keys = Typed("co");
  for (int i = 0; i < 3; ++i) keys.push_back({kUp, kShift});
  keys.push_back({kDown, kShift});
  keys.push_back({kEsc});
  std::vector<std::string> shown = Run("", keys);
  // Before: "c", "co", then after each SHIFT+UP, then after SHIFT+DOWN.
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[3], "copy b");
  // The line reads "copy b" when this search starts, yet "copy a" is found, so the search does not
  // take the whole shown line as its key. "cd x" and "dir" lie between the two and are passed
  // over.
  EXPECT_EQ(shown[4], "copy a");
  EXPECT_EQ(shown[5], "copy a");  // no older match: the line stays
  EXPECT_EQ(shown[6], "copy b");
}

TEST_F(InputHistory, ShiftUpWithoutAMatchLeavesTheLineAsTyped) {
  Store({"dir", "cls"});
  std::vector<Stroke> keys = Typed("zz");
  keys.push_back({kUp, kShift});
  // The inserted character makes the cursor's place visible: "!zz" means the start, where "zz!"
  // would mean the end.
  keys.push_back({Key(0x00, '!')});  // the cursor went to the start
  keys.push_back({kReturn});
  Run("", keys);
  EXPECT_STREQ(buffer, "!zz");
}

TEST_F(InputHistory, FieldWithoutHistoryIgnoresUpAndDown) {
  Store({"one"});
  // The page still holds "one", so an empty result shows that size 0 alone turns the history off
  // for this field.
  field.historySize = 0;
  Run("", {{kUp}, {kReturn}});
  EXPECT_STREQ(buffer, "");
  field.historySize = 512;
  BindHistoryPage(nullptr);  // no EMS
  // Without a page the calls return 1, and the count is set to 0 so that no stale number is left
  // in the field.
  EXPECT_EQ(HistoryCount(&field), 1);
  EXPECT_EQ(field.historyCount, 0);
  Run("", {{kUp}, {kReturn}});
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(HistoryAdd(&field, "x"), 1);
}

TEST_F(HistoryTest, ResultCodes) {
  char text[16] = "";
  InputField f{3, 3, 12, 0, uint16_t(offsetof(HistoryPage, searchDir)), 512, text};
  EXPECT_EQ(HistoryCount(&f), 0);
  EXPECT_EQ(f.historyCount, 0);
  EXPECT_EQ(HistoryGet(&f, text, 0), 2);
  EXPECT_EQ(HistoryAdd(&f, ""), -1);
  EXPECT_EQ(HistoryAdd(&f, "tmp"), 0);
  EXPECT_EQ(HistoryAdd(&f, "tmp"), -1);
  EXPECT_EQ(HistoryAdd(&f, "bin"), 0);
  EXPECT_EQ(f.historyCount, 2);
  // The position is passed by pointer and moves with a match. 2 equals the count, one past the
  // newest, and is where a backward search begins; going forward from there, or backward from 0,
  // leaves no entry to look at and gives 2.
  int16_t h = 2;
  EXPECT_EQ(HistorySearch(&f, text, &h, 2), 2);   // not a direction
  EXPECT_EQ(HistorySearch(&f, text, &h, 1), 2);   // past the newest
  EXPECT_EQ(HistorySearch(&f, text, &h, -1), 3);  // nothing typed, no key
  h = 0;
  EXPECT_EQ(HistorySearch(&f, text, &h, -1), 2);  // before the oldest
  // The text is both key and result: "b" goes in, "bin" comes back, and h moves from 2 to its
  // index 1.
  std::strcpy(text, "b");
  h = 2;
  EXPECT_EQ(HistorySearch(&f, text, &h, -1), 0);
  EXPECT_STREQ(text, "bin");
  EXPECT_EQ(h, 1);
}

TEST_F(HistoryTest, EntriesLongerThanTheFieldAreCutAtAWholeCharacter) {
  char wide[80] = "";
  InputField writer{3, 3, 74, 0, uint16_t(offsetof(HistoryPage, searchFile)), 512, wide};
  // 11 letters, a two-byte character and "z" make 14 bytes. The reader holds 12, which would split
  // the character at bytes 12 and 13, so the cut falls back to 11.
  std::string line = "abcdefghijk" + Sj("あ") + "z";
  ASSERT_EQ(HistoryAdd(&writer, line.c_str()), 0);
  char text[13];
  // The filler exposes a missing terminator: without one the comparison would run on into the Qs.
  std::memset(text, 'Q', sizeof text);
  // Same offset and size as the writer, so both fields see one area and differ only in how much of
  // a line they can take.
  InputField reader{3, 3, 12, 0, writer.historyOffset, 512, text};
  HistoryCount(&reader);
  ASSERT_EQ(HistoryGet(&reader, text, 0), 0);
  EXPECT_STREQ(text, "abcdefghijk");
}

// The command line's and the first parameter's areas as bytes on the page.
TEST_F(HistoryTest, AreasLieOnThePageAsLaidOut) {
  InputField* command = Dialog(kDlgCommand)->items.input;
  InputField* param = ParameterField(0);
  ASSERT_EQ(HistoryAdd(command, "dir"), 0);
  ASSERT_EQ(HistoryAdd(param, "p"), 0);
  ASSERT_EQ(HistoryAdd(ParameterField(2), "q"), 0);
  // The literal is split because 'd' is a hex digit and would be read as part of \x03. The
  // explicit length keeps the zero byte in the comparison.
  EXPECT_EQ(PageBytes(0x0000, 5), std::string("\x03"
                                              "dir\0",
                                              5));
  EXPECT_EQ(PageBytes(0x2000, 3), std::string("\x01p\0", 3));
  EXPECT_EQ(PageBytes(0x3000, 3), std::string("\x01q\0", 3));
  // The second parameter's area lies between the other two, 0x800 bytes after the first, and its
  // leading zero shows that neither neighbour wrote into it.
  EXPECT_EQ(PageBytes(0x2800, 1), std::string(1, '\0'));
  HistoryCount(ParameterField(1));
  EXPECT_EQ(ParameterField(1)->historyCount, 0);
}

using HistoryDeathTest = HistoryTest;

TEST_F(HistoryDeathTest, PageIsMappedOnlyWhileAnOperationRuns) {
  char text[13] = "";
  InputField f{3, 3, 12, 0, uint16_t(offsetof(HistoryPage, newName)), 512, text};
  HistoryAdd(&f, "one");
  HistoryCount(&f);
  HistoryGet(&f, text, 0);
  // Shows that the calls above did reach the page, so the failing read below means it was unmapped
  // again and not that it was never used.
  EXPECT_STREQ(text, "one");
  // volatile keeps the compiler from dropping a read whose value is not used.
  volatile uint8_t* window = platform::FarPtr(kHistoryWindow);
  // The read happens in the child process of the death test, so the fault does not end the run;
  // the empty pattern accepts whatever the child prints.
  EXPECT_DEATH((void)window[0x3800], "");
}

}  // namespace
}  // namespace zol::test
