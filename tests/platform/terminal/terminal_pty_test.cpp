// The terminal drawing display memory and reading keys on a real
// pseudo-terminal, in this process.
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/memory/machine_tick.h"
#include "platform/terminal/silent_terminals.h"
#include "platform/vram/vram.h"
#include "pty_terminal.h"
#include "terminal_fixture.h"

namespace platform {
namespace {

void FillScreen() {
  for (int y = 0; y < kTextMaxRows; ++y) {
    for (int x = 0; x < kTextColumns; ++x) {
      CellCode(x, y) = y < 25 ? uint16_t('A' + (x + y) % 26) : 0x20;
      CellAttr(x, y) = 0xE1;
    }
  }
}

// Polls the keyboard (as a waiting program does) until `done` or a second passed.
template <typename Done>
bool PollUntil(Done done) {
  auto t0 = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(2)) return false;
    KbdWait(10);
  }
  return true;
}

class TerminalOnPty : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    FillScreen();
  }
};

TEST_F(TerminalOnPty, OnlyChangedCellsAreWritten) {
  PtyTerminal pty(25, 80, false);
  ASSERT_TRUE(pty.ok());
  DosPutString("\x1b[>5h$");  // cursor off, as the program keeps it
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  size_t full = pty.Quiet();
  EXPECT_GT(full, 2000u) << "the first flush draws the whole screen";

  CellCode(40, 12) = 'x';
  TerminalFlush();
  size_t one = pty.Quiet();
  EXPECT_LT(one - full, 40u) << "one cell: a cursor move, its colours, the character, back to normal";
  EXPECT_NE(pty.Output().find('x', full), std::string::npos);

  TerminalFlush();
  EXPECT_EQ(pty.Quiet(), one) << "nothing changed, nothing written";
}

// Write calls this process has made so far.
long WriteCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = -1;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}

TEST_F(TerminalOnPty, AWholeNewScreenGoesOutInAFewWrites) {
  PtyTerminal pty(25, 80, false);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  const size_t opened = pty.Quiet();
  const long before = WriteCalls();
  ASSERT_GE(before, 0) << "no write count in /proc/self/io";
  // Every cell new, a colour of its own on each row: a cursor move per row.
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < kTextColumns; ++x) {
      CellCode(x, y) = uint16_t('a' + (x * 7 + y) % 26);
      CellAttr(x, y) = uint16_t(0x21 + ((y % 7) << 5));
    }
  }
  TerminalFlush();
  const long writes = WriteCalls() - before;
  EXPECT_GT(pty.Quiet() - opened, 2000u);
  EXPECT_LE(writes, 8) << "a frame of 25 rows is sent in a few large writes, not one per row";
}

TEST_F(TerminalOnPty, LongWorkIsDrawnAtMostEveryInterval) {
  PtyTerminal pty(25, 80, false);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  pty.Quiet();
  TerminalFlush();
  size_t start = pty.Bytes();
  CellCode(0, 0) = 'x';
  DosPutChar(0x07);
  MachineTick();  // straight after a flush: too early
  EXPECT_EQ(pty.Quiet(20), start);
  std::this_thread::sleep_for(std::chrono::milliseconds(kFlushIntervalMs + 5));
  MachineTick();
  size_t after = pty.Quiet();
  EXPECT_GT(after, start);
  std::string out = pty.Output().substr(start);
  EXPECT_NE(out.find('x'), std::string::npos);
  EXPECT_NE(out.find('\a'), std::string::npos) << "the bell rings with the flush";
}

TEST_F(TerminalOnPty, KittyProtocolGivesHeldModifiersAndIsPoppedOnClose) {
  PtyTerminal pty(25, 80, true);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  EXPECT_TRUE(TerminalKittyKeys());
  pty.Quiet();
  EXPECT_NE(pty.Output().find("\x1b[>31u"), std::string::npos);

  pty.Type("\x1b[57441;2u");  // left SHIFT down
  EXPECT_TRUE(PollUntil([] { return KbdShiftState() == kShiftShift; }));
  EXPECT_EQ(KbdGroupState(14) & 0x01, 0x01) << "SHIFT held for the group scan";
  pty.Type("\x1b[1;2R");
  EXPECT_TRUE(PollUntil([] { return KbdPeek() != 0; }));
  EXPECT_EQ(KbdRead(), 0x8400);
  pty.Type("\x1b[57441;1:3u");
  EXPECT_TRUE(PollUntil([] { return KbdShiftState() == 0; }));
  EXPECT_EQ(KbdGroupState(14) & 0x01, 0);

  size_t before = pty.Quiet();
  TerminalClose();
  pty.Quiet();
  std::string out = pty.Output().substr(before);
  size_t pop = out.find("\x1b[<u");
  size_t main_screen = out.find("\x1b[?1049l");
  ASSERT_NE(pop, std::string::npos);
  ASSERT_NE(main_screen, std::string::npos);
  EXPECT_LT(pop, main_screen) << "the keyboard mode belongs to the alternate screen";
}

// The opening asks and goes on; what the terminal answered (and a key typed
// meanwhile) is taken at the first frame, before anything is drawn on it.
TEST_F(TerminalOnPty, TheAnswersToTheOpeningsQueriesAreTakenAtTheFirstFrame) {
  PtyTerminal pty(25, 80, true, true);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(150)) << "no wait at the opening";
  pty.Quiet();
  pty.Type("x");
  pty.Quiet();
  const size_t opened = pty.Bytes();
  EXPECT_EQ(pty.Output().find("\x1b[>31u"), std::string::npos) << "the answers are not taken yet";
  EXPECT_EQ(pty.Output().find("\x1b[?69h"), std::string::npos);

  CellCode(0, 0) = 'y';
  TerminalFlush();
  pty.Quiet();
  const std::string frame = pty.Output().substr(opened);
  const size_t kitty = frame.find("\x1b[>31u"), margins = frame.find("\x1b[?69h"), drawn = frame.find('y');
  ASSERT_NE(kitty, std::string::npos);
  ASSERT_NE(margins, std::string::npos);
  ASSERT_NE(drawn, std::string::npos);
  EXPECT_LT(std::max(kitty, margins), drawn) << "taken before the frame is drawn";
  EXPECT_TRUE(TerminalKittyKeys());
  EXPECT_TRUE(PollUntil([] { return KbdPeek() != 0; }));
  EXPECT_EQ(KbdRead() & 0xFF, 'x') << "the key typed while the program started";
}

TEST_F(TerminalOnPty, LegacyTerminalGetsKeypadModeAndItsSequences) {
  PtyTerminal pty(25, 80, false);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  EXPECT_FALSE(TerminalKittyKeys());
  pty.Quiet();
  std::string out = pty.Output();
  EXPECT_EQ(out.find("\x1b[>31u"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1h\x1b="), std::string::npos) << "application keypad";
  struct Case {
    const char* bytes;
    uint16_t code;
    uint8_t shift;
  } cases[] = {{"\x1b[1;2R", 0x8400, kShiftShift}, {"\x1bOj", 0x452A, 0}, {"\x12", 0x1312, kShiftCtrl}};
  for (const Case& c : cases) {
    pty.Type(c.bytes);
    uint8_t shift = 0;
    EXPECT_TRUE(PollUntil([&] {
      shift = KbdShiftState();
      return KbdPeek() != 0;
    }));
    EXPECT_EQ(KbdRead(), c.code) << c.bytes + 1;
    EXPECT_EQ(shift, c.shift) << c.bytes + 1;
  }
}

// A key's handling looks at the buffer again and again without waiting; the
// looks right after one that drained it are answered without the terminal,
// but a key typed then is not lost to looks that never wait.
TEST_F(TerminalOnPty, AKeyTypedRightAfterADrainingReadIsSeenWithoutAWait) {
  PtyTerminal pty(25, 80, false);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  pty.Quiet();
  pty.Type("a");
  ASSERT_TRUE(PollUntil([] { return KbdPeek() != 0; }));
  EXPECT_EQ(KbdRead() & 0xFF, 'a');
  pty.Type("b");
  // One look without waiting, a while after the drain (and far fewer looks
  // than make the program idle and nap).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(KbdPeek() & 0xFF, 'b');
}

// Milliseconds a session on `pty` took from its opening to its first frame,
// which takes the answers to the opening's queries (closed again after).
long OpenMs(PtyTerminal& pty) {
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  TerminalFlush();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  TerminalClose();
  return long(ms.count());
}

TEST_F(TerminalOnPty, ATerminalThatAnswersNothingIsWaitedForOncePerType) {
  PtyTerminal pty(25, 80, false);
  pty.Answer(false);
  const long first = OpenMs(pty);
  const long again = OpenMs(pty);
  EXPECT_GE(first, 250) << "the first start waits for the answer";
  EXPECT_LT(again, 150) << "the type is known to stay silent: no wait";
  setenv("TERM", "xterm", 1);
  EXPECT_GE(OpenMs(pty), 250) << "another type is waited for";
}

TEST_F(TerminalOnPty, AKittyAnswerAfterTheWaitStillSwitchesTheProtocolOn) {
  RememberSilentTerminalType("xterm-256color");  // so the start does not wait
  PtyTerminal pty(25, 80, true);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  EXPECT_TRUE(PollUntil([] { return TerminalKittyKeys(); }));
  pty.Quiet();  // the terminal's side reads what was written on its own thread
  EXPECT_NE(pty.Output().find("\x1b[>31u"), std::string::npos);
  pty.Type("\x1b[57441;2u");  // left SHIFT down, in the kitty encoding
  EXPECT_TRUE(PollUntil([] { return KbdShiftState() == kShiftShift; }));
}

TEST_F(TerminalOnPty, SilentTypesAreRememberedInsideTheCacheWhateverTheirName) {
  for (const char* term : {"../../escape", "a/b", ".", "vt100", "xterm\n-color"}) {
    EXPECT_FALSE(IsSilentTerminalType(term)) << term;
    RememberSilentTerminalType(term);
    EXPECT_TRUE(IsSilentTerminalType(term)) << term;
  }
  EXPECT_FALSE(IsSilentTerminalType("xterm"));
  size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(cache_)) {
    if (!e.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(e.path().parent_path(), cache_ / "zol" / "terminals") << e.path();
  }
  EXPECT_EQ(files, 5u);
}

TEST_F(TerminalOnPty, ResizingShowsAMessageWhileTooSmallAndNeverCrashes) {
  PtyTerminal pty(25, 80, false);
  ASSERT_EQ(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  size_t start = pty.Quiet();
  pty.Resize(25, 60);
  raise(SIGWINCH);
  TerminalFlush();
  size_t small = pty.Quiet();
  EXPECT_NE(pty.Output().find("terminal too small", start), std::string::npos);

  struct Size {
    int rows, cols;
  } sizes[] = {{10, 20}, {1, 1}, {60, 200}, {30, 80}};
  for (const Size& s : sizes) {
    pty.Resize(s.rows, s.cols);
    raise(SIGWINCH);
    TerminalFlush();
  }
  size_t back = pty.Quiet();
  EXPECT_GT(back - small, 2000u) << "everything drawn again";
  EXPECT_EQ(VramRows(), 30) << "the console work area follows the terminal";
  pty.Resize(60, 80);
  raise(SIGWINCH);
  TerminalFlush();
  EXPECT_EQ(VramRows(), kTextMaxRows);
}

TEST_F(TerminalOnPty, ATerminalTooSmallAtStartIsRefusedUntouched) {
  PtyTerminal pty(20, 70, false);
  testing::internal::CaptureStderr();
  EXPECT_NE(TerminalOpenDevice(pty.slave(), pty.slave()), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("terminal too small: need 80 x 20, have 70 x 20"), std::string::npos) << err;
  EXPECT_EQ(pty.Quiet(), 0u) << "nothing was sent to the terminal";
  EXPECT_FALSE(TerminalShown());
}

}  // namespace
}  // namespace platform
