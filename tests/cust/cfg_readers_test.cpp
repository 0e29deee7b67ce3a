// The readers of each value kind on small settings texts.
#include "cust/cfg_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sjis/sjis.h"

namespace zol {
namespace {

CfgText Cfg(const std::string& file) { return DecodeCfgText(file); }
// Expected texts are written in UTF-8 here, while the readers deliver Shift-JIS, so they are
// converted before a comparison.
std::string Sjis(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(platform::Utf8ToSjis(utf8, &out)) << utf8;
  return out;
}

// The first line that begins with the key decides: "Editor vi" has no "=", so the key counts as
// not found although a good line follows. Keys match in either case.
TEST(CommandString, ValuesAndRefusals) {
  // 31 characters are the longest value accepted, 32 the shortest one refused.
  const std::string s31(31, 'x'), s32(32, 'x'), s33(33, 'x');
  struct Case {
    std::string file;
    bool ok;
    std::string value;    // slot contents when ok
    std::string message;  // appended message when refused (UTF-8)
  } cases[] = {
      {"editor=vi\n", true, "vi", ""},
      {"Editor = edit  \n", true, "edit  ", ""},  // spaces at the end are part of it
      {"Editor =\tlha  x\n", true, "lha  x", ""},
      {"Editor = " + s31 + "\n", true, s31, ""},
      {"Editor = " + s32 + "\n", false, "", "コマンド文字列オーバー (MAX:31) : Editor = " + s32 + "\n"},
      {"Editor = " + s33 + "\n", false, "", "コマンド文字列オーバー (MAX:31) : Editor = " + s33 + "\n"},
      {"Editor vi\nEditor = later\n", false, "", "環境設定データが見つかりません。 (Editor)\n"},
      {"Viewer = type\n", false, "", "環境設定データが見つかりません。 (Editor)\n"},
      {"Editor = vi", true, "vi", ""},  // no newline at the end of the file
      // Limits count Shift-JIS bytes: 15 kanji are 45 bytes of UTF-8 but 30 of Shift-JIS.
      {"Editor = 漢字漢字漢字漢字漢字漢字漢字漢\n", true, Sjis("漢字漢字漢字漢字漢字漢字漢字漢"), ""},
      {"Editor = 漢字漢字漢字漢字漢字漢字漢字漢字\n", false, "",
       "コマンド文字列オーバー (MAX:31) : Editor = 漢字漢字漢字漢字漢字漢字漢字漢字\n"},
  };
  for (const Case& c : cases) {
    char slot[kCommandLen];
    // The filler makes both outcomes visible: an accepted value must clear the whole rest of the
    // slot, a refused one must leave the filler in place.
    std::memset(slot, 'q', sizeof slot);
    std::string msg;
    EXPECT_EQ(ReadCommandString(Cfg(c.file), "Editor", slot, &msg), c.ok) << c.file;
    if (c.ok) {
      EXPECT_EQ(std::string(slot), c.value) << c.file;
      // Checks the slot to its last byte, so nothing of an earlier, longer command may remain
      // behind the new one.
      for (size_t i = c.value.size(); i < sizeof slot; ++i) ASSERT_EQ(slot[i], 0) << c.file;
      EXPECT_EQ(msg, "");
    } else {
      EXPECT_EQ(msg, Sjis(c.message)) << c.file;
      EXPECT_EQ(slot[0], 'q') << "the slot is left alone";
    }
  }
}

// Character i sets bit 7 - i when it is a "1"; any other character leaves the bit clear, and
// characters after the eighth are ignored. "1x1y1z1-" sets bits 7, 5, 3 and 1, giving AAh; "1111"
// fills only the upper half, giving F0h.
TEST(BitPattern, EightCharactersFromBitSeven) {
  struct Case {
    const char* file;
    const char* key;
    int value;
  } cases[] = {
      {"Color_Cursor = 11000101\n", "Color_Cursor", 0xC5},
      {"ViewMode = 1111\n", "ViewMode", 0xF0},
      {"ViewMode=\t 1x1y1z1-\n", "ViewMode", 0xAA},
      {"ViewMode = 111111111111\n", "ViewMode", 0xFF},
      {"SortKey1 = 10000011", "SortKey1", 0x83},
      {"viewmode = 00001110\r\n", "ViewMode", 0x0E},
      // A key that begins a longer one takes the first line that begins with it.
      // Color_Tree then reads "Rev = 11": only its last two bits are set.
      {"Color_TreeRev = 11111111\nColor_Tree = 10000001\n", "Color_Tree", 0x03},
      {"Color_TreeRev = 11111111\nColor_Tree = 10000001\n", "Color_TreeRev", 0xFF},
      {"Color_Tree = 10000001\nColor_TreeRev = 11111111\n", "Color_Tree", 0x81},
      {"Color_Tree = 10000001\nColor_TreeRev = 11111111\n", "Color_TreeRev", 0xFF},
  };
  for (const Case& c : cases) {
    // Starts with bits set that several rows expect clear, so a reader that only added bits would
    // fail.
    uint8_t v = 0x55;
    std::string msg;
    EXPECT_TRUE(ReadBitPattern(Cfg(c.file), c.key, &v, &msg)) << c.file;
    EXPECT_EQ(v, c.value) << c.file << " " << c.key;
  }
  uint8_t v = 0;
  std::string msg;
  // A line shorter than the key is no match, even though the key begins with it.
  EXPECT_FALSE(ReadBitPattern(Cfg("ViewMod = 1\n"), "ViewMode", &v, &msg));
  EXPECT_EQ(msg, Sjis("環境設定データが見つかりません。 (ViewMode)\n"));
}

// "Color_Tree" matches the Color_TreeRev line, which comes first. The eight characters read are
// then "Rev = 00", without a single "1", so the result is 0 and the real Color_Tree line is never
// reached.
TEST(BitPattern, TheShippedTreeColoursInTheWrongOrderMakeColorTreeZero) {
  uint8_t tree = 0xFF;
  std::string msg;
  ASSERT_TRUE(ReadBitPattern(Cfg("Color_TreeRev = 00100001\nColor_Tree = 11100001\n"), "Color_Tree", &tree, &msg));
  EXPECT_EQ(tree, 0);
}

// Digits are read up to the first other character, so "+12x3" gives 12 and "abc" gives 0. Larger
// values wrap: 70000 - 65536 = 4464, and -1 becomes FFFFh.
TEST(Number, LowSixteenBitsOfASignedDecimal) {
  struct Case {
    const char* file;
    uint16_t value;
  } cases[] = {
      {"FilesMax = 1024\n", 1024}, {"FilesMax=-1\n", 0xFFFF},   {"FilesMax = +12x3\n", 12},
      {"FilesMax = abc\n", 0},     {"FilesMax = 70000\n", 70000 & 0xFFFF},
      {"FilesMax = 99999999999999999999\n", 0},  // set below
      {"FilesMax =  \t 7", 7},     {"FILESMAX = 3 remark\n", 3},
  };
  // 10^20 - 1 modulo 2^16, worked out exactly.
  uint16_t huge = 0;
  // Cutting to 16 bits at each step does not change the final remainder. 10^20 is a multiple of
  // 2^16, so the result is FFFFh.
  for (int i = 0; i < 20; ++i) huge = uint16_t(huge * 10 + 9);
  // Index 5 is the row of twenty nines; a row put in before it has to move this index.
  cases[5].value = huge;
  for (const Case& c : cases) {
    // Starts at 1 so that the rows expecting 0 show that the reader really stored it.
    uint16_t v = 1;
    std::string msg;
    EXPECT_TRUE(ReadNumber(Cfg(c.file), "FilesMax", &v, &msg)) << c.file;
    EXPECT_EQ(v, c.value) << c.file;
  }
}

// The first digit is bit 31 and the last is bit 0, so a leading 1 and a final 11 give 80000003h.
// Text after a blank is ignored, but a missing digit or one other than 0 and 1 refuses the line.
TEST(DriveMask, ExactlyThirtyTwoDigits) {
  const std::string ab = "10000000000000000000000000000011";
  struct Case {
    std::string value;
    bool ok;
    uint32_t mask;
  } cases[] = {
      {ab, true, 0x80000003u},
      {ab + " remark", true, 0x80000003u},
      {std::string(31, '1'), false, 0},
      {"1000000000000000000000000000002" "1", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // Each value is tried with and without a newline, as the last line of a file may lack one.
    for (const char* end : {"\n", ""}) {
      uint32_t v = 7;
      std::string msg;
      const std::string file = "TreeDrive = " + c.value + end;
      EXPECT_EQ(ReadDriveMask(Cfg(file), "TreeDrive", &v, &msg), c.ok) << file;
      if (c.ok) {
        EXPECT_EQ(v, c.mask);
      } else {
        EXPECT_EQ(msg, Sjis(("データが異常です。 (TreeDrive = " + c.value + ")\n")));
        // A refused mask must leave the caller's value alone.
        EXPECT_EQ(v, 7u);
      }
    }
  }
}

TEST(Path, CutAtTheFirstBlankAndEndedByABackslash) {
  // 3 + 60 = 63 characters, 64 with the backslash that is added. One D more makes 65, whether the
  // file brings the backslash or the reader adds it, and is refused.
  const std::string p63 = "A:\\" + std::string(60, 'D');
  struct Case {
    std::string file;
    bool ok;
    std::string value;
  } cases[] = {
      {"TreePath = B:\\TREES     remark\n", true, "B:\\TREES\\"},
      {"TreePath = A:\\ZOL", true, "A:\\ZOL\\"},
      {"TreePath = A:\\ZOL\\\tx\n", true, "A:\\ZOL\\"},
      {"TreePath =\n", true, ""},
      {"TreePath = " + p63 + "\n", true, p63 + "\\"},  // 64 with the backslash
      {"TreePath = " + p63 + "D\n", false, ""},
      {"TreePath = " + p63 + "D\\\n", false, ""},
      // 表 is 95h 5Ch: its trail byte is no backslash, so one is appended.
      {"TreePath = C:\\表\n", true, Sjis("C:\\表") + "\\"},
  };
  for (const Case& c : cases) {
    // An empty value stays empty and gets no backslash, so it cannot turn into a root directory.
    char slot[kTreePathLen];
    std::memset(slot, 'q', sizeof slot);
    std::string msg;
    EXPECT_EQ(ReadPath(Cfg(c.file), "TreePath", slot, &msg), c.ok) << c.file;
    if (c.ok) {
      EXPECT_EQ(std::string(slot), c.value);
    } else {
      // Only the start of the message is compared; the value it quotes differs from row to row.
      EXPECT_EQ(msg.rfind(Sjis("データが異常です。 (TreePath = "), 0), 0u) << c.file;
      EXPECT_EQ(slot[0], 'q');
    }
  }
}

TEST(ExtensionLines, FirstSixtyFourInOrderTheRestEmptied) {
  std::string file = "Editor = edit\n";
  // 65 lines, .X10 to .X74, for a table of 64: the last one is dropped without a message and the
  // call still succeeds.
  for (int i = 0; i < 65; ++i) file += ".X" + std::to_string(10 + i) + " :\t:cmd" + std::to_string(i) + "\n";
  char table[kExtEntries][kExtEntryLen];
  std::string msg;
  ASSERT_TRUE(ReadExtensionLines(Cfg(file), table, &msg));
  // The three extension bytes have no NUL after them, the command follows at once, so they are
  // compared by length.
  EXPECT_EQ(std::string(table[0], 3), "X10");
  EXPECT_STREQ(table[0] + 3, "cmd0");
  EXPECT_EQ(std::string(table[63], 3), "X73");
  EXPECT_STREQ(table[63] + 3, "cmd63");

  // A shorter extension keeps its spaces; no lines at all empty every entry.
  ASSERT_TRUE(ReadExtensionLines(Cfg(".C   edit $c\n.H\n"), table, &msg));
  EXPECT_EQ(std::string(table[0], 3), "C  ");
  EXPECT_STREQ(table[0] + 3, "edit $c");
  EXPECT_EQ(std::string(table[1], 3), "H  ");
  EXPECT_STREQ(table[1] + 3, "");
  // The table still holds the 64 entries of the first call, so a zero here shows that the reader
  // cleared them.
  for (int i = 2; i < kExtEntries; ++i) EXPECT_EQ(table[i][0], 0) << i;
  ASSERT_TRUE(ReadExtensionLines(Cfg("Editor = edit\n"), table, &msg));
  for (int i = 0; i < kExtEntries; ++i) EXPECT_EQ(table[i][0], 0) << i;
  EXPECT_EQ(msg, "");
}

TEST(ExtensionLines, CommandLimitIsSixty) {
  char table[kExtEntries][kExtEntryLen];
  std::string msg;
  const std::string c60(60, 'c'), c61(61, 'c');
  EXPECT_TRUE(ReadExtensionLines(Cfg(".TXT " + c60), table, &msg));
  EXPECT_STREQ(table[0] + 3, c60.c_str());
  EXPECT_FALSE(ReadExtensionLines(Cfg(".TXT " + c61 + "\n"), table, &msg));
  // The message quotes the command alone, without the extension it belongs to.
  EXPECT_EQ(msg, Sjis(("拡張子コマンド文字列オーバー (MAX:60) : " + c61 + "\n")));
}

TEST(MacroLines, LettersTheLaterLineWinsAndLimitSixtyThree) {
  char table[kMacroEntries][kMacroEntryLen];
  // The filler shows below that letters without a line are emptied, not skipped.
  std::memset(table, 'q', sizeof table);
  std::string msg;
  // Upper and lower case are separate entries, "@1" is passed over since it is no letter, and of
  // the two @A lines the later one stays. Blanks, a colon and tabs before the command are not part
  // of it.
  ASSERT_TRUE(ReadMacroLines(Cfg("@z zolcust\n@A first\n@1 ignored\n@A:\tsecond\n@a small"), table, &msg));
  EXPECT_STREQ(table[MacroIndexOfLetter('A')], "second");
  EXPECT_STREQ(table[MacroIndexOfLetter('a')], "small");
  EXPECT_STREQ(table[MacroIndexOfLetter('z')], "zolcust");
  for (char l : std::string("BCDXYZbcy")) EXPECT_EQ(table[MacroIndexOfLetter(l)][0], 0) << l;

  const std::string c63(63, 'm'), c64(64, 'm');
  EXPECT_TRUE(ReadMacroLines(Cfg("@b " + c63 + "\n"), table, &msg));
  EXPECT_STREQ(table[MacroIndexOfLetter('b')], c63.c_str());
  EXPECT_EQ(msg, "");
  EXPECT_FALSE(ReadMacroLines(Cfg("@b " + c64 + "\n"), table, &msg));
  EXPECT_EQ(msg, Sjis(("マクロコマンド文字列オーバー (MAX:63) : " + c64 + "\n")));
}

TEST(Conversion, ACharacterCP932LacksIsInvalidDataWhereItIsUsed) {
  // U+00E9 has no CP932 form. In a comment it does no harm.
  const std::string file = "# café\nEditor = café\nViewMode = 1é\n.TXT vié\n@v vié\nQVLine = 6\n";
  // The bad character is only marked when the text is decoded; each reader refuses it when it
  // reaches the line, which is why the comment line and QVLine are unaffected.
  const CfgText cfg = Cfg(file);
  std::string msg;
  char slot[kCommandLen];
  EXPECT_FALSE(ReadCommandString(cfg, "Editor", slot, &msg));
  uint8_t bits;
  EXPECT_FALSE(ReadBitPattern(cfg, "ViewMode", &bits, &msg));
  char ext[kExtEntries][kExtEntryLen];
  EXPECT_FALSE(ReadExtensionLines(cfg, ext, &msg));
  char macros[kMacroEntries][kMacroEntryLen];
  EXPECT_FALSE(ReadMacroLines(cfg, macros, &msg));
  // The readers append to `msg`, so the four refusals stand here in the order of the calls. The
  // character is two bytes in UTF-8 but shows as a single "?".
  EXPECT_EQ(msg, Sjis("データが異常です。 (Editor = caf?)\n") + Sjis("データが異常です。 (ViewMode = 1?)\n") +
                     Sjis("データが異常です。 (.TXT = vi?)\n") + Sjis("データが異常です。 (@v = vi?)\n"));
  uint16_t n = 0;
  EXPECT_TRUE(ReadNumber(cfg, "QVLine", &n, &msg));
  EXPECT_EQ(n, 6);
}

}  // namespace
}  // namespace zol
