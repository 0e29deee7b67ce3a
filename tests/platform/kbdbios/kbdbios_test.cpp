/*
 * Drives the keyboard BIOS from both ends: keys go in through KbdPush or a fake source, and come
 * out through the peek, read and wait calls a program would make. The BIOS state is shared by the
 * whole process, so the fixture clears it around each of its tests. The fake sources act from
 * inside Poll, pushing a key, changing the shift state or reporting their end, and their counters
 * show how long a wait went on. The key table is tested last, without the fixture, since it works
 * from its arguments alone.
 */
#include "platform/kbdbios/kbdbios.h"

#include <gtest/gtest.h>

#include "platform/kbdbios/pc98_keys.h"

namespace platform {
namespace {

class Bios : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // The sources are locals of the tests and are gone by TearDown, so the BIOS lets go of its
  // pointer before anything else is called.
  static void Reset() {
    KbdSetSource(nullptr);
    KbdSetEndHook(nullptr);
    KbdInit();
    KbdSetShift(0);
    KbdReleaseAll();
  }
};

TEST_F(Bios, PeekLeavesTheKeyAndReadTakesKeysInOrder) {
  KbdPush(0x1C0D);
  KbdPush(0x1E73);
  EXPECT_EQ(KbdPeek(), 0x1C0D);
  EXPECT_EQ(KbdPeek(), 0x1C0D) << "peeking twice does not consume";
  EXPECT_EQ(KbdBufferCount(), 2);
  EXPECT_EQ(KbdRead(), 0x1C0D);
  EXPECT_EQ(KbdRead(), 0x1E73);
  // Zero stands for an empty buffer.
  EXPECT_EQ(KbdPeek(), 0);
}

TEST_F(Bios, InitEmptiesTheBufferAndAFullBufferDropsKeys) {
  // Four pushes more than fit: the newest are lost, so the reads below start at 0x1000.
  for (int i = 0; i < kKbdBufferSize + 4; ++i) KbdPush(uint16_t(0x1000 + i));
  EXPECT_EQ(KbdBufferCount(), kKbdBufferSize);
  // Three reads make room for one more key, which has to come out behind the older ones still
  // waiting.
  for (int i = 0; i < 3; ++i) KbdRead();
  KbdPush(0x3A0B);  // the ring wraps past its end
  for (int i = 3; i < kKbdBufferSize; ++i) EXPECT_EQ(KbdRead(), 0x1000 + i);
  EXPECT_EQ(KbdRead(), 0x3A0B);

  KbdPush(0x1C0D);
  KbdPush(0x1C0D);
  KbdInit();
  EXPECT_EQ(KbdBufferCount(), 0);
  EXPECT_EQ(KbdPeek(), 0);
}

// A key's group is its number divided by 8, its bit the remainder: RETURN is 0x1C = 28 = 3 * 8 +
// 4, so group 3, bit 0x10.
TEST_F(Bios, GroupsHoldOneBitPerKeyNumber) {
  struct Case {
    uint8_t key, group, bit;
  } cases[] = {{kKeyEsc, 0, 0x01}, {kKeyReturn, 3, 0x10}, {kKeyF1, 12, 0x04},
               {kKeyShift, 14, 0x01}, {kKeyCtrl, 14, 0x10}};
  for (const Case& c : cases) {
    KbdSetHeld(c.key, true);
    EXPECT_EQ(KbdGroupState(c.group) & c.bit, c.bit) << int(c.key);
  }
  KbdSetHeld(kKeyShift, false);
  EXPECT_EQ(KbdGroupState(14), 0x10) << "releasing SHIFT leaves CTRL held";
  EXPECT_EQ(KbdGroupState(16), 0) << "no group 16";
}

// A source that delivers its keys only when asked with a timeout, as a
// terminal would while the program waits.
struct SlowSource : KbdSource {
  int waits = 0;
  bool Poll(int timeout_ms) override {
    // Looks without a timeout are not counted, and only the third wait brings a key; returning
    // true says that more may still come.
    if (timeout_ms > 0 && ++waits == 3) KbdPush(0x2F6D);
    return true;
  }
};

TEST_F(Bios, ReadWaitsInTheSourceAndWaitReportsAKey) {
  SlowSource src;
  KbdSetSource(&src);
  EXPECT_EQ(KbdPeek(), 0);
  EXPECT_EQ(KbdRead(), 0x2F6D);
  // A fourth wait would mean that the read went on after its key had arrived.
  EXPECT_EQ(src.waits, 3);
  EXPECT_FALSE(KbdWait(5));
  KbdPush(0x1C0D);
  EXPECT_TRUE(KbdWait(1000)) << "a waiting key ends the wait at once";
}

// A source whose second look at the keyboard finds GRPH going down.
struct GrphSource : KbdSource {
  int polls = 0;
  uint8_t next = kShiftGrph;
  bool Poll(int) override {
    // Acts on the second poll only, so the wait has already begun when the state changes.
    if (++polls == 2) KbdSetShift(next);
    return true;
  }
};

TEST_F(Bios, AChangeOfTheShiftStateEndsAWaitButTheSameStateDoesNot) {
  GrphSource src;
  KbdSetSource(&src);
  const uint32_t wakes = KbdWakeCount();
  // The long timeout makes an early end plain; false means only that no key is there.
  EXPECT_FALSE(KbdWait(60000)) << "no key, but the wait ended";
  EXPECT_EQ(src.polls, 2);
  EXPECT_EQ(KbdWakeCount(), wakes + 1);
  EXPECT_EQ(KbdShiftState(), kShiftGrph);
  // Starting the count again makes the second poll set GRPH once more, this time with no change.
  src.polls = 0;
  KbdSetShift(kShiftGrph);
  EXPECT_FALSE(KbdWait(30));
  EXPECT_GT(src.polls, 2) << "the same state again is no news: the wait ran its time";
  EXPECT_EQ(KbdWakeCount(), wakes + 1);
}

TEST_F(Bios, EmptyPollsCountFromTheLastKey) {
  EXPECT_EQ(KbdPeek(), 0);
  EXPECT_EQ(KbdPeek(), 0);
  int before = KbdEmptyPolls();
  // A lower bound, as only the two looks above are sure to count.
  EXPECT_GE(before, 2);
  KbdPush(0x1C0D);
  EXPECT_EQ(KbdEmptyPolls(), 0);
  KbdPeek();  // finds the key: not an empty look
  EXPECT_EQ(KbdEmptyPolls(), 0);
}

// Global because the hook is a lambda without captures.
int g_ends = 0;
struct Exhausted : KbdSource {
  bool Poll(int) override { return false; }
};

TEST_F(Bios, AnExhaustedSourceEndsInputInsteadOfWaitingForever) {
  g_ends = 0;
  KbdSetEndHook([] { ++g_ends; });
  Exhausted src;
  KbdSetSource(&src);
  EXPECT_EQ(KbdRead(), 0);
  EXPECT_EQ(g_ends, 1);
  KbdSetSource(nullptr);
  EXPECT_EQ(KbdRead(), 0) << "no source at all: nothing can ever come";
  EXPECT_EQ(g_ends, 2);
}

// The high byte is the key number and the low byte the character. Function keys have no character
// and move their number instead: SHIFT adds 0x20 (f3, 0x64 to 0x84) and CTRL 0x30 (f10, 0x6B to
// 0x9B).
TEST(Pc98Keys, CodesFollowShiftCtrlAndTheFunctionKeys) {
  struct Case {
    uint8_t key, mods;
    uint16_t code;
  } cases[] = {
      {0x1D, 0, 0x1D61},                        // a
      {0x1D, kShiftShift, 0x1D41},              // A
      {0x1D, kShiftCaps, 0x1D41},               // CAPS: A
      {0x1D, kShiftCaps | kShiftShift, 0x1D61}, // CAPS and SHIFT: a
      {0x13, kShiftCtrl, 0x1312},               // CTRL+R
      {0x1A, kShiftCtrl, 0x1A00},               // CTRL+@
      {0x0D, kShiftCtrl, 0x0D1C},               // CTRL+backslash
      {0x01, kShiftCtrl, 0x0100},               // CTRL+1: no character
      {0x01, kShiftShift, 0x0121},              // !
      {0x27, kShiftShift, 0x272A},              // *
      {kKeyF1 + 2, 0, 0x6400},                  // f3
      {kKeyF1 + 2, kShiftShift, 0x8400},        // SHIFT+f3
      {kKeyF1 + 9, kShiftCtrl, 0x9B00},         // CTRL+f10
      {kKeyEsc, kShiftShift, 0x001B},
      {kKeyUp, 0, 0x3A0B},
      {kKeyLeft, 0, 0x3B00},
      {kKeyHomeClr, 0, 0x3E1A},
      {kKeyKpStar, 0, 0x452A},
      {0x03, kShiftKana, 0x03B1},               // KANA: ｱ
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeWith(c.key, c.mods), c.code) << std::hex << int(c.key) << " mods " << int(c.mods);
  }
  uint8_t key;
  bool shifted;
  ASSERT_TRUE(KeyOfChar('_', &key, &shifted));
  EXPECT_EQ(key, 0x33);
  EXPECT_FALSE(shifted);
  ASSERT_TRUE(KeyOfChar('=', &key, &shifted));
  EXPECT_EQ(key, 0x0B);
  EXPECT_TRUE(shifted);
  // No key types 0x80, so the lookup fails.
  EXPECT_FALSE(KeyOfChar(0x80, &key, &shifted));
}

}  // namespace
}  // namespace platform
