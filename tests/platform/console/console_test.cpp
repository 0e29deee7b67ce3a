/*
 * Writes bytes and escape sequences to the console and compares what they leave behind. With the
 * display attached, output becomes cell words in display memory, which Written() reads back;
 * detached, it goes to standard output, which StdoutCapture takes as a file or a terminal. Cursor,
 * bell count, half-read sequences and the work-area bytes are shared state, so console and display
 * memory are reset before a case. The inputs with their expected results are in DisplayCases and
 * HostCases, and an input written in pieces has to end like one written whole.
 */
#include "platform/console/console.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console_host.h"
#include "platform/vram/vram.h"
#include "stdout_capture.h"

namespace platform {
namespace {

// Detached output is checked in UTF-8; the locale is read on first use.
const bool kUtf8Locale = setenv("LC_ALL", "C.UTF-8", 1) == 0;

using Cell = std::pair<int, int>;  // (x, y)

// Cell words of a double-byte character from its JIS code.
uint16_t LeftHalf(uint16_t jis) { return uint16_t((jis & 0xFF) << 8 | ((jis >> 8) - 0x20)); }
// For JIS 493Dh the low byte 3Dh becomes the high byte of the cell and 49h - 20h = 29h the low
// one: the left half is 3D29h and the right half, with 80h added, BD29h.
uint16_t RightHalf(uint16_t jis) { return uint16_t(((jis & 0xFF) + 0x80) << 8 | ((jis >> 8) - 0x20)); }

// The trail byte is also the ASCII backslash, so a trail byte handled as a character of its own
// would show.
constexpr uint16_t kHyo = 0x493D;  // 表, Shift-JIS 95h 5Ch

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    // The variable was set before main, ahead of the first use that reads the locale.
    ASSERT_TRUE(kUtf8Locale);
    ConsoleReset();
    VramClear();
    // A machine whose work area nobody has set yet.
    *FarPtr(kConsoleFkeyLineFar) = 0;
    *FarPtr(kConsoleLastRowFar) = 0;
  }
  void TearDown() override { ConsoleReset(); }

  // The program's usual screen: 25 rows, function-key line hidden, attached.
  static void ProgramScreen() {
    VramSetConsole(25, false);
    ConsoleAttachDisplay(true);
  }

  // Every cell that is not a blank with the normal attribute.
  static std::map<Cell, uint16_t> Written() {
    std::map<Cell, uint16_t> cells;
    // Goes through all rows of display memory, so a write below the visible screen is found as
    // well.
    for (int y = 0; y < kTextMaxRows; ++y) {
      for (int x = 0; x < kTextColumns; ++x) {
        // A blank with a different attribute counts as written too, but only the code is kept;
        // attributes need a check of their own.
        if (CellCode(x, y) != 0x20 || CellAttr(x, y) != 0xE1) cells[{x, y}] = CellCode(x, y);
      }
    }
    return cells;
  }
};

// One input with all that it may leave on the screen. A cell not listed has to be a normal blank,
// and the cursor is where it stands after the last byte.
struct DisplayCase {
  const char* name;
  std::string input;
  std::map<Cell, uint16_t> cells;
  int cursor_x, cursor_y;
};

const std::vector<DisplayCase>& DisplayCases() {
  // Sequences count from 1 and cells from 0, given as (x, y): ESC[3;5H puts X into cell (4, 2). A
  // tab from column 74 would reach 80, so it goes to column 0 of the next line. A character in
  // column 79 moves the cursor down at once, and a double-byte one that does not fit there is
  // moved whole.
  static const std::vector<DisplayCase> cases = {
      {"ascii", "AB", {{{0, 0}, 'A'}, {{1, 0}, 'B'}}, 2, 0},
      {"double-byte with trail 5Ch", "\x95\x5C", {{{0, 0}, LeftHalf(kHyo)}, {{1, 0}, RightHalf(kHyo)}}, 2, 0},
      {"half-width katakana", "\xB1\xDF", {{{0, 0}, 0xB1}, {{1, 0}, 0xDF}}, 2, 0},
      {"CR", "AB\rC", {{{0, 0}, 'C'}, {{1, 0}, 'B'}}, 1, 0},
      {"LF keeps the column", "A\nB", {{{0, 0}, 'A'}, {{1, 1}, 'B'}}, 2, 1},
      {"BS moves back without erasing", "AB\bC", {{{0, 0}, 'A'}, {{1, 0}, 'C'}}, 2, 0},
      {"BS at column 0", "\bA", {{{0, 0}, 'A'}}, 1, 0},
      {"TAB to the next multiple of 8", "A\tB\tC", {{{0, 0}, 'A'}, {{8, 0}, 'B'}, {{16, 0}, 'C'}}, 17, 0},
      {"TAB at a multiple of 8", "ABCDEFGH\tI", {{{0, 0}, 'A'}, {{1, 0}, 'B'}, {{2, 0}, 'C'}, {{3, 0}, 'D'},
                                                {{4, 0}, 'E'}, {{5, 0}, 'F'}, {{6, 0}, 'G'}, {{7, 0}, 'H'},
                                                {{16, 0}, 'I'}}, 17, 0},
      {"BEL prints nothing", "\aA", {{{0, 0}, 'A'}}, 1, 0},
      {"NUL prints nothing", std::string("\0A", 2), {{{0, 0}, 'A'}}, 1, 0},
      {"cursor position from 1", "\x1b[3;5HX", {{{4, 2}, 'X'}}, 5, 2},
      {"cursor position with f", "\x1b[2;2fX", {{{1, 1}, 'X'}}, 2, 1},
      {"cursor home", "AB\x1b[HX", {{{0, 0}, 'X'}, {{1, 0}, 'B'}}, 1, 0},
      {"cursor row only", "\x1b[4HX", {{{0, 3}, 'X'}}, 1, 3},
      {"cursor clamped to the screen", "\x1b[99;99H", {}, 79, 24},
      {"clear screen", "ABC\x1b[2JX", {{{0, 0}, 'X'}}, 1, 0},
      {"function-key line and cursor sequences print nothing", "\x1b[>1hA\x1b[>1l\x1b[>5h\x1b[>5lB",
       {{{0, 0}, 'A'}, {{1, 0}, 'B'}}, 2, 0},
      {"save and restore", "\x1b[5;10H\x1b[s\x1b[HA\x1b[uB", {{{0, 0}, 'A'}, {{9, 4}, 'B'}}, 10, 4},
      {"unknown sequences dropped", "\x1b[7mA\x1b[>3hB\x1b[1JC\x1bZD\x1b[1;2;3HE",
       {{{0, 0}, 'A'}, {{1, 0}, 'B'}, {{2, 0}, 'C'}, {{3, 0}, 'D'}, {{4, 0}, 'E'}}, 5, 0},
      {"overlong sequence dropped", "\x1b[1;1;1;1;1;1;1;1;1;1HA", {{{0, 0}, 'A'}}, 1, 0},
      {"control byte breaks a sequence off", "\x1b[3\rA", {{{0, 0}, 'A'}}, 1, 0},
      {"lone lead byte before ESC", "\x95\x1b[2;1HA", {{{0, 0}, 0x95}, {{0, 1}, 'A'}}, 1, 1},
      {"lead + 7Fh as two cells", "\x81\x7F", {{{0, 0}, 0x81}, {{1, 0}, 0x7F}}, 2, 0},
      {"lead + byte below 40h as two cells", "\x88\x31", {{{0, 0}, 0x88}, {{1, 0}, '1'}}, 2, 0},
      {"lead + FDh as two cells", "\xE0\xFD", {{{0, 0}, 0xE0}, {{1, 0}, 0xFD}}, 2, 0},
      {"lead beyond EBh as two cells", "\xFA\x40", {{{0, 0}, 0xFA}, {{1, 0}, '@'}}, 2, 0},
      {"single byte in column 79 wraps", "\x1b[1;80HAB", {{{79, 0}, 'A'}, {{0, 1}, 'B'}}, 1, 1},
      {"double-byte in column 78 fits", "\x1b[1;79H\x95\x5C",
       {{{78, 0}, LeftHalf(kHyo)}, {{79, 0}, RightHalf(kHyo)}}, 0, 1},
      // Both halves stay on one line: column 79 is left blank.
      {"double-byte in column 79 moves down", "\x1b[1;80H\x95\x5C",
       {{{0, 1}, LeftHalf(kHyo)}, {{1, 1}, RightHalf(kHyo)}}, 2, 1},
      {"TAB past column 72 wraps", "\x1b[1;75H\tA", {{{0, 1}, 'A'}}, 1, 1},
  };
  return cases;
}

TEST_F(ConsoleTest, AttachedOutputGoesIntoDisplayMemory) {
  for (const DisplayCase& c : DisplayCases()) {
    SCOPED_TRACE(c.name);
    // The reset leaves output detached, so ProgramScreen, which attaches the display, has to come
    // after it.
    ConsoleReset();
    VramClear();
    ProgramScreen();
    ConsoleWrite(c.input);
    EXPECT_EQ(Written(), c.cells);
    EXPECT_EQ(Console().cursor_x, c.cursor_x);
    EXPECT_EQ(Console().cursor_y, c.cursor_y);
    // Written() compares codes only, so the attribute of the cells is checked here.
    for (const auto& [cell, code] : c.cells) EXPECT_EQ(CellAttr(cell.first, cell.second), 0xE1);
  }
}

// Output cut anywhere (02h sends byte by byte) ends exactly as written whole.
TEST_F(ConsoleTest, SplitWritesActAsOne) {
  for (const DisplayCase& c : DisplayCases()) {
    SCOPED_TRACE(c.name);
    // Both parts have at least one byte. A cut between 95h and 5Ch means that the lead byte must
    // be held until the next write brings its trail byte.
    for (size_t cut = 1; cut < c.input.size(); ++cut) {
      SCOPED_TRACE(cut);
      ConsoleReset();
      VramClear();
      ProgramScreen();
      ConsoleWrite(std::string_view(c.input).substr(0, cut));
      ConsoleWrite(std::string_view(c.input).substr(cut));
      EXPECT_EQ(Written(), c.cells);
      EXPECT_EQ(Console().cursor_x, c.cursor_x);
    }
    ConsoleReset();
    VramClear();
    ProgramScreen();
    // Plain char may be signed, so the byte is converted first to keep 95h from turning negative.
    for (char b : c.input) DosPutChar(uint8_t(b));
    EXPECT_EQ(Written(), c.cells);
    EXPECT_EQ(Console().cursor_x, c.cursor_x);
    EXPECT_EQ(Console().cursor_y, c.cursor_y);
  }
}

TEST_F(ConsoleTest, CursorSequencesAndBells) {
  ProgramScreen();
  ConsoleWrite("\x1b[>5h");
  EXPECT_FALSE(Console().cursor_shown);
  ConsoleWrite("\x1b[>5l");
  EXPECT_TRUE(Console().cursor_shown);
  ConsoleWrite("\a\a");
  DosPutChar(0x07);
  // Two bells from ConsoleWrite and one from DosPutChar; taking them sets the count back to 0.
  EXPECT_EQ(ConsoleTakeBells(), 3);
  EXPECT_EQ(ConsoleTakeBells(), 0);
  // The position is given as x, y, and the restore sequence ESC[u below returns to it.
  ConsoleSaveCursor(10, 3);
  ConsoleWrite("\x1b[uZ");
  EXPECT_EQ(CellCode(10, 3), 'Z');
}

// The scroll region is rows 0 to the work area's last-row byte; the
// function-key line below it never moves.
TEST_F(ConsoleTest, LineFeedAtTheBottomScrollsTheRegion) {
  struct Case {
    bool fkey_line;
    int last_row;
  };
  for (Case c : {Case{true, 23}, Case{false, 24}}) {
    SCOPED_TRACE(c.fkey_line);
    ConsoleReset();
    VramClear();
    VramSetConsole(25, c.fkey_line);
    ConsoleAttachDisplay(true);
    ASSERT_EQ(*FarPtr(kConsoleLastRowFar), c.last_row);
    // T on row 0 is scrolled out and S moves up into its place. K tells the two cases apart: it
    // moves to row 23 only when row 24 belongs to the region.
    CellCode(0, 0) = 'T';
    CellCode(0, 1) = 'S';
    CellCode(5, 24) = 'K';  // on the function-key line when it is shown
    // Row 25 is clamped to the region, so with the key line shown L goes to row 23. The line feed
    // then scrolls it to row 22, and M takes row 23.
    ConsoleWrite("\x1b[25;1HL\r\nM");
    std::map<Cell, uint16_t> want = {{{0, 0}, 'S'}, {{0, c.last_row - 1}, 'L'}, {{0, c.last_row}, 'M'}};
    want[c.fkey_line ? Cell{5, 24} : Cell{5, 23}] = 'K';
    EXPECT_EQ(Written(), want);
    EXPECT_EQ(Console().cursor_y, c.last_row);
    EXPECT_EQ(CellAttr(0, c.last_row), 0xE1);

    // The last cell of the region wraps and scrolls too, also for a double-byte character.
    ConsoleWrite("\x1b[2J\x1b[25;80HAB");
    // K is gone even from the key line's row, so ESC[2J clears below the region too. A in the last
    // column scrolls up by one as the cursor wraps, and B starts the new last line.
    EXPECT_EQ(Written(), (std::map<Cell, uint16_t>{{{79, c.last_row - 1}, 'A'}, {{0, c.last_row}, 'B'}}));
    ConsoleWrite("\x1b[2J\x1b[25;80H\x95\x5C");
    // The character does not fit into column 79, so the region scrolls first and both halves go to
    // the new line.
    EXPECT_EQ(Written(), (std::map<Cell, uint16_t>{{{0, c.last_row}, LeftHalf(kHyo)},
                                                   {{1, c.last_row}, RightHalf(kHyo)}}));
  }
}

TEST_F(ConsoleTest, FunctionKeyLineSetsTheWorkArea) {
  ConsoleSetTerminalRows(25);  // a console that was never set up shows the key line
  EXPECT_EQ(*FarPtr(kConsoleFkeyLineFar), 1);
  // The byte holds the last row counted from 0: 25 rows less the key line end at 23, and without
  // the key line at 24.
  EXPECT_EQ(*FarPtr(kConsoleLastRowFar), 23);
  ConsoleWrite("\x1b[>1h");
  EXPECT_EQ(*FarPtr(kConsoleFkeyLineFar), 0);
  EXPECT_EQ(*FarPtr(kConsoleLastRowFar), 24);
  EXPECT_EQ(VramRows(), 25);
  ConsoleSetTerminalRows(40);  // resize keeps the key line hidden
  EXPECT_EQ(*FarPtr(kConsoleFkeyLineFar), 0);
  EXPECT_EQ(*FarPtr(kConsoleLastRowFar), 39);
  ConsoleAttachDisplay(true);
  ConsoleWrite("\x1b[40;1H");
  EXPECT_EQ(Console().cursor_y, 39);
  // The key line takes row 39, so the region ends at 38 and the cursor, which stood on 39, is
  // pulled up with it.
  ConsoleWrite("\x1b[>1l");  // the region shrinks under the cursor
  EXPECT_EQ(*FarPtr(kConsoleLastRowFar), 38);
  EXPECT_EQ(VramRows(), 40);
  EXPECT_EQ(Console().cursor_y, 38);
  ConsoleSetTerminalRows(25);
  // The rows change from 40 to 25 while the key line stays shown, so the cursor is pulled up
  // again, from 38 to 23.
  EXPECT_EQ(*FarPtr(kConsoleFkeyLineFar), 1);
  EXPECT_EQ(*FarPtr(kConsoleLastRowFar), 23);
  EXPECT_EQ(Console().cursor_y, 23);
}

TEST_F(ConsoleTest, KeyLineSequenceOnAFreshConsoleAssumes25Rows) {
  ConsoleWrite("\x1b[>1h");
  EXPECT_EQ(VramRows(), 25);
  EXPECT_FALSE(VramFkeyLineShown());
}

TEST_F(ConsoleTest, DosPutStringStopsAtDollar) {
  ProgramScreen();
  // The X after the dollar sign must not be printed; the comparison at the end would show it.
  DosPutString("\x1b[>5h$X");
  EXPECT_FALSE(Console().cursor_shown);
  DosPutString("AB$CD");
  DosPutString("E");  // no "$": ends at the NUL
  EXPECT_EQ(Written(), (std::map<Cell, uint16_t>{{{0, 0}, 'A'}, {{1, 0}, 'B'}, {{2, 0}, 'E'}}));
}

// The same input with two expected outputs, since what a terminal acts on would only be clutter in
// a file.
struct HostCase {
  const char* name;
  std::string input;
  std::string file;      // standard output is a file: text only
  std::string terminal;  // standard output is a terminal: with translated sequences
};

const std::vector<HostCase>& HostCases() {
  // ESC[2J on this console also moves the cursor home, which a terminal does not do by itself, so
  // ESC[H is sent after it. The cursor sequences >5h and >5l become ?25l and ?25h, where h and l
  // have the opposite sense.
  static const std::vector<HostCase> cases = {
      {"text converted", "\x95\x5C\x8E\xA6 \xB1", "表示 ｱ", "表示 ｱ"},
      {"clear", "A\x1b[2JB", "AB", "A\x1b[2J\x1b[HB"},
      {"cursor show and hide", "\x1b[>5hA\x1b[>5l", "A", "\x1b[?25lA\x1b[?25h"},
      {"cursor position", "\x1b[3;4HX", "X", "\x1b[3;4HX"},
      {"cursor position clamped", "\x1b[30;100HX", "X", "\x1b[25;80HX"},
      {"restore to the saved position", "\x1b[uDone\r\n", "Done\r\n", "\x1b[8;3HDone\r\n"},
      {"key line only changes the work area", "\x1b[>1hA\x1b[>1l", "A", "A"},
      {"unknown sequences dropped", "\x1b[7mA\x1b[>9lB\x1bZC", "ABC", "ABC"},
      {"bell only to a terminal", "A\aB", "AB", "A\aB"},
      {"invalid bytes replaced", "A\x81\x7F", "A\uFFFD\x7F", "A\uFFFD\x7F"},
  };
  return cases;
}

TEST_F(ConsoleTest, DetachedOutputGoesToStandardOutput) {
  for (StdoutCapture::Kind kind : {StdoutCapture::kFile, StdoutCapture::kTerminal}) {
    for (const HostCase& c : HostCases()) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(kind == StdoutCapture::kFile ? "file" : "terminal");
      ConsoleReset();
      VramSetConsole(25, false);
      // Column 2, row 7 counted from 0, which the restore case expects as ESC[8;3H.
      ConsoleSaveCursor(2, 7);
      // No expected output has a Q in it, so display memory must not find its way into standard
      // output.
      CellCode(3, 3) = 'Q';
      StdoutCapture cap(kind);
      ConsoleWrite(c.input);
      EXPECT_EQ(cap.Take(), kind == StdoutCapture::kFile ? c.file : c.terminal);
      // A bell sent to standard output is not counted as well.
      EXPECT_EQ(ConsoleTakeBells(), 0);
    }
  }
}

TEST_F(ConsoleTest, DetachedSplitWritesActAsOne) {
  VramSetConsole(25, false);
  StdoutCapture cap(StdoutCapture::kTerminal);
  ConsoleWrite("\x1b[");
  // Ends the sequence begun by the write before and leaves a lead byte open for the next one.
  ConsoleWrite(">5h\x95");
  ConsoleWrite("\x5C");
  for (char b : std::string("\x1b[2;3H\x83\x5C")) DosPutChar(uint8_t(b));
  EXPECT_EQ(cap.Take(), "\x1b[?25l表\x1b[2;3Hソ");
  EXPECT_EQ(Console().cursor_y, 1);
  // Still the column set by ESC[2;3H: text sent to standard output does not move the console's own
  // cursor.
  EXPECT_EQ(Console().cursor_x, 2);
}

TEST_F(ConsoleTest, DetachedStateFollowsTheSequences) {
  VramSetConsole(25, true);
  // Gives the clear sequence something to remove.
  CellCode(3, 3) = 'Q';
  StdoutCapture cap(StdoutCapture::kFile);
  ConsoleWrite("\x1b[>1h\x1b[>5h\x1b[2J\x1b[5;6H");
  cap.Take();
  EXPECT_FALSE(VramFkeyLineShown());
  EXPECT_FALSE(Console().cursor_shown);
  EXPECT_EQ(Written(), (std::map<Cell, uint16_t>{}));  // display memory cleared too
  EXPECT_EQ(Console().cursor_x, 5);
  EXPECT_EQ(Console().cursor_y, 4);
}

TEST_F(ConsoleTest, AttachingSwitchesTheDestination) {
  VramSetConsole(25, false);
  StdoutCapture cap(StdoutCapture::kFile);
  ConsoleWrite("A");
  ConsoleAttachDisplay(true);
  ConsoleWrite("B");
  ConsoleAttachDisplay(false);
  ConsoleWrite("C");
  EXPECT_EQ(cap.Take(), "AC");
  // B is in the first cell because the A written while detached did not move the cursor.
  EXPECT_EQ(Written(), (std::map<Cell, uint16_t>{{{0, 0}, 'B'}}));
}

// A locale that cannot show Japanese gets '?' rather than bytes it would misread.
TEST(ConsoleLocaleDeathTest, AsciiLocaleReplacesWhatItCannotShow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process reads the locale anew
  // The variable is set before the first conversion in the new process. A double-byte character
  // becomes a single question mark, and so does the half-width B1h, while A stays. The literal is
  // split because the A would otherwise be read as part of the hex escape.
  EXPECT_EXIT(
      {
        setenv("LC_ALL", "C", 1);
        _exit(SjisToLocale("\x95\x5C" "A\xB1") == "?A?" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
