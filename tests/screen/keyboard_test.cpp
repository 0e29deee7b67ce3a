/*
 * Checks how ReadKey chooses between the live keyboard and the recorder, and what it does with
 * keys already waiting. Keys enter through KbdPush, either before the call or from a LateKey
 * source while the call is polling. The tests share g_KeyRecorder and the platform keyboard:
 * playback set there takes precedence over waiting keys, and recording copies live keys into the
 * same buffer. SetUp therefore puts both back to a known state before a test runs.
 */
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include "platform/kbdbios/kbdbios.h"

namespace zol {
namespace {

using platform::KbdPeek;
using platform::KbdPush;

constexpr uint16_t kKeyA = 0x1D61, kKeyB = 0x2D62, kKeyC = 0x2B63, kKeyReturn = 0x1C0D;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::KbdSetSource(nullptr);
    KeyboardInit();
    platform::KbdSetShift(0);
    // A playback pointer left over from another test would make ReadKey return recorded keys
    // instead of the pushed ones.
    g_KeyRecorder = KeyRecorder{};
  }
  void TearDown() override { platform::KbdSetSource(nullptr); }
};

// Delivers `key` with `shift` held after `polls` polls of the keyboard.
struct LateKey : platform::KbdSource {
  int polls;
  uint16_t key;
  uint8_t shift;
  int seen = 0;
  LateKey(int p, uint16_t k, uint8_t s) : polls(p), key(k), shift(s) {}
  bool Poll(int) override {
    // The equality makes the key arrive once, on poll number `polls`; later polls add nothing. The
    // shift state is set first so that it is in force when the key can be read.
    if (++seen == polls) {
      platform::KbdSetShift(shift);
      KbdPush(key);
    }
    return true;
  }
};

TEST_F(KeyboardTest, ModesAndKeysWaitingBeforeTheCall) {
  struct Case { int mode; uint16_t returned; int left; } cases[] = {
      {kKeyPoll, kKeyC, 0}, {kKeyWait, kKeyC, 0}, {kKeyTyped, kKeyA, 2},
  };
  // With A, B and C waiting, the poll and wait modes return the newest key, C, and leave nothing,
  // while kKeyTyped returns the oldest, A, and leaves B and C.
  for (auto c : cases) {
    KeyboardInit();
    KbdPush(kKeyA);
    KbdPush(kKeyB);
    KbdPush(kKeyC);
    // Starts nonzero so that the check for 0 proves ReadKey stored the shift state.
    uint16_t shift = 0xFFFF;
    EXPECT_EQ(ReadKey(&shift, c.mode), c.returned) << "mode " << c.mode;
    EXPECT_EQ(shift, 0);
    int left = 0;
    while (KbdPeek() != 0) platform::KbdRead(), ++left;
    EXPECT_EQ(left, c.left) << "mode " << c.mode;
  }
}

TEST_F(KeyboardTest, PollWithoutKeysReturnsZeroWithTheLiveShiftState) {
  platform::KbdSetShift(platform::kShiftGrph);
  uint16_t shift = 0;
  EXPECT_EQ(ReadKey(&shift, kKeyPoll), 0);
  EXPECT_EQ(shift, platform::kShiftGrph);
}

TEST_F(KeyboardTest, WaitingModesWaitForAKeyAndReportItsShiftState) {
  for (int mode : {kKeyWait, kKeyTyped}) {
    platform::KbdSetShift(0);
    LateKey source(5, kKeyReturn, platform::kShiftShift);
    platform::KbdSetSource(&source);
    uint16_t shift = 0;
    EXPECT_EQ(ReadKey(&shift, mode), kKeyReturn);
    EXPECT_EQ(shift, platform::kShiftShift);
    EXPECT_GE(source.seen, 5);
    platform::KbdSetSource(nullptr);
  }
}

TEST_F(KeyboardTest, PlaybackReturnsRecordedKeysWithTheirShiftStateWithoutTheKeyboard) {
  g_KeyRecorder.buffer[0] = kKeyA;
  g_KeyRecorder.buffer[1] = platform::kShiftCtrl;
  g_KeyRecorder.buffer[2] = kKeyB;
  // Word 3 is the shift state of kKeyB, so its zero does not end playback; a zero in a key
  // position, here word 4, does.
  g_KeyRecorder.buffer[3] = 0;
  g_KeyRecorder.buffer[4] = 0;  // end of the sequence
  g_KeyRecorder.playback = g_KeyRecorder.buffer;
  platform::KbdSetShift(platform::kShiftShift);
  KbdPush(kKeyC);

  uint16_t shift = 0;
  EXPECT_EQ(ReadKey(&shift, kKeyPoll), kKeyA);  // at once, even in mode 0
  EXPECT_EQ(shift, platform::kShiftCtrl);
  EXPECT_EQ(KbdPeek(), kKeyC);  // the keyboard was not touched
  EXPECT_EQ(ReadKey(&shift, kKeyWait), kKeyB);
  EXPECT_EQ(shift, 0);
  // The terminator ends playback and the keyboard is read in the same call.
  EXPECT_EQ(ReadKey(&shift, kKeyWait), kKeyC);
  EXPECT_EQ(shift, platform::kShiftShift);
  EXPECT_EQ(g_KeyRecorder.playback, nullptr);
}

TEST_F(KeyboardTest, EmptyRecordingReadsTheKeyboardAtOnce) {
  g_KeyRecorder.playback = g_KeyRecorder.buffer;  // first word 0
  KbdPush(kKeyA);
  uint16_t shift;
  EXPECT_EQ(ReadKey(&shift, kKeyPoll), kKeyA);
  EXPECT_EQ(g_KeyRecorder.playback, nullptr);
}

TEST_F(KeyboardTest, PlaybackNeverRunsOffTheBuffer) {
  // Fills the buffer with pairs and no terminator, so playback has to end by the buffer's size.
  // The read after the last pair finds no key waiting and returns 0.
  for (int i = 0; i < kRecorderWords; i += 2) g_KeyRecorder.buffer[i] = kKeyA, g_KeyRecorder.buffer[i + 1] = 0;
  g_KeyRecorder.playback = g_KeyRecorder.buffer;
  uint16_t shift;
  for (int i = 0; i < kRecorderWords / 2; ++i) ASSERT_EQ(ReadKey(&shift, kKeyPoll), kKeyA) << i;
  EXPECT_EQ(ReadKey(&shift, kKeyPoll), 0);
  EXPECT_EQ(g_KeyRecorder.playback, nullptr);
}

TEST_F(KeyboardTest, RecordingKeepsThe255FirstPairsAndKeysStillArrive) {
  g_KeyRecorder.recording = 1;
  g_KeyRecorder.count = 0;
  uint16_t shift;
  for (int i = 0; i < 300; ++i) {
    uint16_t key = uint16_t(0x1000 + i);
    platform::KbdSetShift(uint8_t(i & 0x1F));
    KbdPush(key);
    ASSERT_EQ(ReadKey(&shift, kKeyWait), key) << i;
  }
  EXPECT_EQ(g_KeyRecorder.count, kRecorderWords);
  // Pair i sits at words 2i and 2i+1, so the last pair checked, 254, ends at word 509. For i = 37
  // it holds key 0x1025 and shift 37 & 0x1F = 5.
  for (int i = 0; i < 255; ++i) {
    ASSERT_EQ(g_KeyRecorder.buffer[2 * i], 0x1000 + i) << i;
    ASSERT_EQ(g_KeyRecorder.buffer[2 * i + 1], i & 0x1F) << i;
  }
}

TEST_F(KeyboardTest, PlayedBackKeysAreNotRecordedAgain) {
  g_KeyRecorder.buffer[0] = kKeyA;
  g_KeyRecorder.playback = g_KeyRecorder.buffer;
  g_KeyRecorder.recording = 1;
  uint16_t shift;
  EXPECT_EQ(ReadKey(&shift, kKeyPoll), kKeyA);
  EXPECT_EQ(g_KeyRecorder.count, 0);
}

TEST_F(KeyboardTest, HeldEscIsSeenWithoutTakingAKey) {
  KbdPush(kKeyA);
  EXPECT_FALSE(EscHeld());
  platform::KbdSetHeld(0x00, true);
  EXPECT_TRUE(EscHeld());
  uint8_t groups[16];
  platform::KbdSetHeld(0x3A, true);  // UP: group 7, bit 2
  KbdScanGroups(groups);
  EXPECT_EQ(groups[7], 0x04);
  platform::KbdSetHeld(0x00, false);
  platform::KbdSetHeld(0x3A, false);
  EXPECT_FALSE(EscHeld());
  EXPECT_EQ(KbdPeek(), kKeyA);
}

}  // namespace
}  // namespace zol
