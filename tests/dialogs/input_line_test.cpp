// The input line through RunDialog: editing over single and double-byte
// characters, a full line with and without PushOut, what is drawn and where
// the console cursor stands.
#include <gtest/gtest.h>

#include <cstring>

#include "dialog_fixture.h"
#include "dialogs/dialog_engine.h"

namespace zol::test {
namespace {

// One input line of 12 bytes at (15, 3) of a 42 x 5 window (left 19, top 10
// on 25 rows), without history.
class InputLine : public DialogTest {
 protected:
  // First text cell on the screen. The brackets drawn around the 12-byte line stand one cell
  // outside it on each side, which is why the drawing tests read 14 cells from kX - 1.
  static constexpr int kX = 19 + 15, kY = 10 + 3;
  char buffer[64] = {};
  // The field works directly on buffer, so the edited text is read back from there. The buffer is
  // larger than the 12-byte line so that a test can preset a text that is too long.
  InputField field{15, 3, 12, 0, 0, 0, buffer};
  DialogSpec dialog{kDialogInput, 42, 5, 0, nullptr, 1, 0, kNoKey, kNoKey, {}};
  // The initializer of dialog leaves its items empty, so the field is attached here, after the
  // base set-up and before a test runs the dialog.
  void SetUp() override {
    DialogTest::SetUp();
    dialog.items.input = &field;
  }
  // Loads the text and the PushOut setting, plays the keys and returns what RunDialog gave: 0
  // after RETURN, -1 after ESC. The script must hold the key that ends the dialog, as asking for
  // more keys than it has fails the test.
  int Run(const std::string& initial, std::vector<Stroke> keys, bool pushOut = false) {
    std::strcpy(buffer, initial.c_str());
    Cfg().PushOut = pushOut ? 1 : 0;
    KeyScript script(keys);
    int r = RunDialog(&dialog);
    EXPECT_FALSE(script.ranDry());
    return r;
  }
};

TEST_F(InputLine, Edits) {
  // The trail byte 9F of the kanji also lies in the lead byte range. Stepping back over the "A"
  // behind it must still find the boundary, so that BS removes 88 9F together and "A" is left.
  const std::string a = Sj("あ"), i = Sj("い"), kanji = Sj("亜");  // 82A0, 82A2, 889F
  // Exactly the length of the line. With the cursor at 5 and PushOut 1, "l" drops off the end and
  // "x" goes in behind "abcde", giving "abcdexfghijk"; with PushOut 0 the text stays as it is.
  const std::string twelve = "abcdefghijkl";
  // The double-byte cases turn on the 12-byte limit. With 11 bytes in the line, a two-byte
  // character would make 13: PushOut 0 refuses it, PushOut 1 drops one byte first. With ten
  // letters and a double-byte character at the end, one typed byte pushes out both bytes of that
  // character and leaves 11. "ア" is 83 41 in Shift-JIS, so a trail byte taken as a key of its own
  // would show up as an "A".
  struct Case {
    const char* what;
    std::string initial;
    bool pushOut;
    std::vector<Stroke> keys;
    std::string text;
  } cases[] = {
      {"typing into an empty line", "", false, Seq({Typed("dir"), {{kReturn}}}), "dir"},
      {"the cursor starts at the beginning", "abc", false, Seq({Typed("x"), {{kReturn}}}), "xabc"},
      {"RIGHT over a double-byte character moves two bytes", a + "b", false, Seq({{{kRight}}, Typed("x"), {{kReturn}}}),
       a + "xb"},
      {"LEFT over a double-byte character", "b" + a, false, Seq({{{kRight, kShift}, {kLeft}}, Typed("x"), {{kReturn}}}),
       "bx" + a},
      {"BS behind a double-byte character removes both bytes", a + "bc", false, {{kRight}, {kBs}, {kReturn}}, "bc"},
      {"DEL on a double-byte character removes both bytes", "x" + a + "y", false, {{kRight}, {kDel}, {kReturn}}, "xy"},
      {"BS at the start and DEL at the end do nothing",
       "ab",
       false,
       {{kBs}, {kRight, kShift}, {kDel}, {kReturn}},
       "ab"},
      {"SHIFT+RIGHT to the end, SHIFT+LEFT to the start", "ab", false,
       Seq({{{kRight, kShift}}, Typed("1"), {{kLeft, kShift}}, Typed("2"), {{kReturn}}}), "2ab1"},
      {"a double-byte character typed in the middle", "ab", false, Seq({{{kRight}}, Typed(i.c_str()), {{kReturn}}}),
       "a" + i + "b"},
      {"a trail byte that looks like a lead byte is no boundary",
       kanji + "A",
       false,
       {{kRight, kShift}, {kLeft}, {kBs}, {kReturn}},
       "A"},
      {"PushOut 0: a full line refuses a character", twelve, false,
       Seq({{{kRight}, {kRight}, {kRight}, {kRight}, {kRight}}, Typed("x"), {{kReturn}}}), twelve},
      {"PushOut 1: the last byte goes, the character goes in at the cursor", twelve, true,
       Seq({{{kRight}, {kRight}, {kRight}, {kRight}, {kRight}}, Typed("x"), {{kReturn}}}), "abcdexfghijk"},
      {"PushOut 0: one byte left refuses a double-byte character whole", "abcdefghijk", false,
       Seq({Typed(a.c_str()), {{kReturn}}}), "abcdefghijk"},
      {"PushOut 0: the refused character's trail byte is not typed alone", "abcdefghijk", false,
       Seq({Typed(Sj("ア").c_str()), {{kReturn}}}), "abcdefghijk"},
      {"PushOut 1: room for a double-byte character is made", "abcdefghijk", true, Seq({Typed(a.c_str()), {{kReturn}}}),
       a + "abcdefghij"},
      {"PushOut 1: a double-byte character at the end goes whole", "abcdefghij" + a, true,
       Seq({Typed("x"), {{kReturn}}}), "xabcdefghij"},
      {"a lead byte without its trail byte is taken out", "ab", false, {{Key(0x00, 0x82)}, {kRight}, {kReturn}}, "ab"},
      {"characters below 20h and GRPH keys are ignored",
       "",
       false,
       {{Key(0x00, 0x01)}, {Letter('a'), kGrph}, {Key(0x62)}, {kReturn}},
       ""},
      {"key number 00h with a character other than ESC types it", "", false, {{Key(0x00, 'z')}, {kReturn}}, "z"},
      {"character 08h is BS whatever the key number",
       "ab",
       false,
       {{kRight, kShift}, {Key(0x10, 0x08)}, {kReturn}},
       "a"},
      {"a text longer than the line is cut at a whole character", "abcdefghijk" + a, false, {{kReturn}}, "abcdefghijk"},
  };
  // Run loads the buffer and sets PushOut anew for each case, so the cases don't depend on their
  // order.
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.initial, c.keys, c.pushOut), 0) << c.what;
    EXPECT_EQ(std::string(buffer), c.text) << c.what;
  }
}

// ESC changes the result but does not bring the old text back: DEL at the start has taken the "a",
// and "bc" remains in the buffer.
TEST_F(InputLine, EscLeavesTheEditedText) {
  EXPECT_EQ(Run("abc", {{kDel}, {kEsc}}), -1);
  EXPECT_EQ(std::string(buffer), "bc");
}

TEST_F(InputLine, DrawsTheLineAndPlacesTheConsoleCursor) {
  const std::string a = Sj("あ");
  std::strcpy(buffer, (a + "bc").c_str());
  Cfg().PushOut = 0;
  KeyScript keys({{kRight}, {kBs}, {kReturn}});
  struct Shot {
    std::string line;
    int cursorX, cursorY;
  };
  std::vector<Shot> shots;
  // Called before each key is handed out, so shot 0 shows the freshly opened line, shot 1 the
  // state after RIGHT and shot 2 the state after BS.
  keys.beforeKey = [&](size_t) {
    shots.push_back({Cells(kX - 1, kY, 14), platform::Console().cursor_x, platform::Console().cursor_y});
  };
  EXPECT_EQ(RunDialog(&dialog), 0);
  // An ASSERT, as the checks below index the shots.
  ASSERT_EQ(shots.size(), 3u);
  // 1 + 2 + 2 + 8 + 1 = 14 cells: the text is padded with blanks up to the closing bracket.
  EXPECT_EQ(shots[0].line, "[" + a + "bc" + std::string(8, ' ') + "]");
  EXPECT_EQ(shots[0].cursorX, kX);
  EXPECT_EQ(shots[0].cursorY, kY);
  EXPECT_EQ(shots[1].cursorX, kX + 2);                           // behind the double-byte character
  EXPECT_EQ(shots[2].line, "[bc" + std::string(10, ' ') + "]");  // two cells blanked at the end
  EXPECT_EQ(shots[2].cursorX, kX);
  EXPECT_TRUE(AttrsAre(kX - 1, kY, 14, kAttrNormal));  // closed: the screen as it was
}

TEST_F(InputLine, LineColourAndCursorShownOnlyWhileEditing) {
  Cfg().Colors[Color_DBInpStr] = 0x0041;
  std::vector<bool> shown;
  bool coloured = false;
  KeyScript keys({{kReturn}});
  keys.beforeKey = [&](size_t) {
    coloured = AttrsAre(kX - 1, kY, 14, 0x0041);
    shown.push_back(platform::Console().cursor_shown);
  };
  buffer[0] = '\0';
  RunDialog(&dialog);
  EXPECT_TRUE(coloured);
  // A single entry, because the script has one key; the check after it covers the cursor once the
  // dialog has closed.
  EXPECT_EQ(shown, std::vector<bool>{true});
  EXPECT_FALSE(platform::Console().cursor_shown);
}

}  // namespace
}  // namespace zol::test
