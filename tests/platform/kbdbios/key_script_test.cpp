/*
 * Tests the key script from its text to the keys a program receives. The parser turns text into a
 * list of key, hold, release and wait steps, and a KeyScriptSource feeds these to the keyboard
 * BIOS as the program looks at it. Helpers copy the program's order of calls, because the source
 * has to tell from those calls alone whether the program waits for a key or is just emptying its
 * buffer. The later tests cover the end of a script, its sharing between processes through the
 * environment, and the reports of bad scripts.
 */
#include "platform/kbdbios/key_script.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/kbdbios/pc98_keys.h"

namespace platform {
namespace {

// Also used in the middle of a test and in a forked child, which inherits its parent's source
// pointer, buffer and shift state.
void ResetBios() {
  KbdSetSource(nullptr);
  KbdSetEndHook(nullptr);
  KbdInit();
  KbdSetShift(0);
  KbdReleaseAll();
}

// The program side, calling the BIOS the way the screen's key reader does:
// shift state, then a look at the buffer, waiting in slices; older keys
// dropped unless typed-ahead keys matter.
uint16_t ReadKeyLikeTheProgram(uint8_t* shift, bool keep_typed_ahead = false) {
  // Each pass reads the shift state before it looks for a key, so the value left in shift is the
  // one read just before the key was found.
  for (;;) {
    *shift = KbdShiftState();
    if (KbdPeek() != 0) break;
    KbdWait(20);
  }
  uint16_t key = KbdRead();
  // Only the newest key survives here: a script that delivered a, b and c at once would lose a and
  // b.
  if (!keep_typed_ahead) {
    while (KbdPeek() != 0) key = KbdRead();
  }
  return key;
}

// What a dialog does when it closes: read without waiting until nothing comes.
void EmptyTheBuffer() {
  // Never calls KbdWait, so a source must not take these looks for a program that wants a key.
  for (;;) {
    KbdShiftState();
    if (KbdPeek() == 0) return;
    KbdRead();
  }
}

// The BIOS gets only a raw pointer to the source, so the test has to keep the returned owner while
// keys are read.
std::unique_ptr<KeyScriptSource> Script(const char* text) {
  std::string error;
  auto src = KeyScriptSource::FromText(text, &error);
  EXPECT_TRUE(src) << error;
  return src;
}

class KeyScript : public ::testing::Test {
 protected:
  void SetUp() override { ResetBios(); }
  // FromEnvironment sets ZOL_KEYS_FD itself; left in place, it would reach the next test along
  // with the old script.
  void TearDown() override {
    ResetBios();
    unsetenv("ZOL_KEYS");
    unsetenv("ZOL_KEYS_FD");
  }
};

TEST(KeyScriptParse, TokensBecomeKeyCodesWithTheirModifiers) {
  // What code holds depends on the kind: the BIOS code for a key, the bare key number for hold and
  // release. Only a wait uses ms.
  struct Op {
    uint8_t kind, mods;
    uint16_t code;
    uint32_t ms;
  };
  // A lone A implies SHIFT (0x1D41), but a letter after a named modifier does not: CTRL+R has CTRL
  // alone. The + in CTRL++ still brings its SHIFT. A character with no key becomes one code per
  // Shift-JIS byte under 0x7F: 日 is 0x93 0xFA, so 0x7F93 and 0x7FFA.
  struct Case {
    const char* text;
    std::vector<Op> ops;
  } cases[] = {
      {"ESC RETURN SPACE bs", {{kOpKey, 0, 0x001B, 0}, {kOpKey, 0, 0x1C0D, 0}, {kOpKey, 0, 0x3420, 0},
                               {kOpKey, 0, 0x0E08, 0}}},
      {"f3 SHIFT+f3 ctrl+F1", {{kOpKey, 0, 0x6400, 0}, {kOpKey, kShiftShift, 0x8400, 0},
                               {kOpKey, kShiftCtrl, 0x9200, 0}}},
      {"CTRL+R GRPH+A ALT+x", {{kOpKey, kShiftCtrl, 0x1312, 0}, {kOpKey, kShiftGrph, 0x1D61, 0},
                               {kOpKey, kShiftGrph, 0x2A78, 0}}},
      {"a A * ¥", {{kOpKey, 0, 0x1D61, 0}, {kOpKey, kShiftShift, 0x1D41, 0},
                   {kOpKey, kShiftShift, 0x272A, 0}, {kOpKey, 0, 0x0D5C, 0}}},
      {"\"Hi!\"", {{kOpKey, kShiftShift, 0x2248, 0}, {kOpKey, 0, 0x1769, 0}, {kOpKey, kShiftShift, 0x0121, 0}}},
      {"\"a \\\"b\"", {{kOpKey, 0, 0x1D61, 0}, {kOpKey, 0, 0x3420, 0}, {kOpKey, kShiftShift, 0x0222, 0},
                       {kOpKey, 0, 0x2D62, 0}}},
      {"\"ｱ日\"", {{kOpKey, kShiftKana, 0x03B1, 0}, {kOpKey, 0, 0x7F93, 0}, {kOpKey, 0, 0x7FFA, 0}}},
      {"CTRL++ SHIFT+KP* KP7", {{kOpKey, kShiftCtrl | kShiftShift, 0x2600, 0},
                                {kOpKey, kShiftShift, 0x452A, 0}, {kOpKey, 0, 0x4237, 0}}},
      {"wait 200 hold SHIFT release shift hold ESC",
       {{kOpWait, 0, 0, 200}, {kOpHold, 0, kKeyShift, 0}, {kOpRelease, 0, kKeyShift, 0}, {kOpHold, 0, kKeyEsc, 0}}},
      {"UP # DOWN is a comment\n  #whole line\nPGDN PGUP HOME END",
       {{kOpKey, 0, 0x3A0B, 0}, {kOpKey, 0, 0x3600, 0}, {kOpKey, 0, 0x3700, 0}, {kOpKey, 0, 0x3E1A, 0},
        {kOpKey, 0, 0x3F00, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<KeyScriptOp> ops;
    std::string error;
    ASSERT_EQ(ParseKeyScript(c.text, &ops, &error), 0) << c.text << ": " << error;
    // Stops the test on a wrong count, as the loop indexes both lists by the same i.
    ASSERT_EQ(ops.size(), c.ops.size()) << c.text;
    for (size_t i = 0; i < ops.size(); ++i) {
      EXPECT_EQ(ops[i].kind, c.ops[i].kind) << c.text << " #" << i;
      EXPECT_EQ(ops[i].mods, c.ops[i].mods) << c.text << " #" << i;
      EXPECT_EQ(ops[i].code, c.ops[i].code) << std::hex << c.text << " #" << i;
      EXPECT_EQ(ops[i].ms, c.ops[i].ms) << c.text << " #" << i;
    }
  }
}

TEST(KeyScriptParse, MistakesNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"UP FOO", "line 1: unknown key 'FOO'"},
      {"UP\n\n\"open", "line 3: text without its closing quote"},
      {"wait soon", "line 1: wait needs milliseconds"},
      {"ESC\nhold NOPE", "line 2: unknown key 'NOPE' to hold"},
      {"CTRL+F11", "line 1: unknown key 'F11'"},
      {"SHIFT", "line 1: unknown key 'SHIFT'"},  // a modifier alone is hold/release
  };
  for (const Case& c : cases) {
    std::vector<KeyScriptOp> ops;
    std::string error;
    EXPECT_NE(ParseKeyScript(c.text, &ops, &error), 0) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST_F(KeyScript, AProgramEmptyingTheBufferDoesNotEatTheNextKey) {
  auto src = Script("a b c");
  KbdSetSource(src.get());
  uint8_t shift;
  // If the script gave a key to any look at the buffer, a would be lost here and the first read
  // would return b.
  EmptyTheBuffer();  // at start-up
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x1D61);
  EmptyTheBuffer();
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x2D62);
  EmptyTheBuffer();
  // Keeps typed-ahead keys, so the read returns right after c with no further look at the buffer.
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift, true), 0x2B63);
  EXPECT_TRUE(src->Ended());
}

// Each key's modifiers must already show in the shift read before the peek that finds it, and be
// gone again for the next key: x between two shifted keys reads 0. Held modifiers change the code
// too, so r under CTRL gives 0x1312 and 0x1372 after the release.
TEST_F(KeyScript, TheShiftStateReadJustBeforeAKeyBelongsToIt) {
  auto src = Script("SHIFT+f3 x SHIFT+f4 SHIFT+f5 hold CTRL r release CTRL r hold SHIFT DOWN release SHIFT");
  KbdSetSource(src.get());
  struct Expect {
    uint16_t code;
    uint8_t shift;
  } want[] = {{0x8400, kShiftShift}, {0x2A78, 0},          {0x8500, kShiftShift}, {0x8600, kShiftShift},
              {0x1312, kShiftCtrl},  {0x1372, 0},          {0x3D0A, kShiftShift}};
  for (const Expect& w : want) {
    // Starts at a value no row expects, so a shift that was never stored fails the check.
    uint8_t shift = 0xFF;
    EXPECT_EQ(ReadKeyLikeTheProgram(&shift), w.code) << std::hex << w.code;
    EXPECT_EQ(shift, w.shift) << std::hex << w.code;
  }
  // The last release arrives while the program waits for a key that never comes.
  KbdSetEndHook([] {});
  // One step is left after DOWN, the release of SHIFT. This read carries it out before input ends
  // with 0.
  EXPECT_EQ(KbdRead(), 0);
  EXPECT_EQ(KbdShiftState(), 0);
}

TEST_F(KeyScript, HeldKeysShowInTheGroupScanWithoutTakingInput) {
  auto src = Script("hold ESC wait 200 release ESC");
  KbdSetSource(src.get());
  // Taken before the first scan, since that scan applies the hold and the 200 ms may run from
  // there.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(KbdGroupState(0) & 1, 1) << "hold applies at the next look, even during long work";
  EXPECT_EQ(KbdPeek(), 0);
  // Nothing but the group scan is called here, so the scan alone has to carry the script past its
  // wait. The five seconds keep a stuck script from hanging the test.
  while ((KbdGroupState(0) & 1) && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
  }
  EXPECT_EQ(KbdGroupState(0) & 1, 0);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(195));
}

TEST_F(KeyScript, WaitPausesBetweenKeys) {
  auto src = Script("a wait 150 b");
  KbdSetSource(src.get());
  uint8_t shift;
  // The pause runs from the moment "a" is taken, which may be well before
  // the first read returns on a busy machine: time it from before that read.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x1D61);
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x2D62);
  // A little under the 150 ms asked for, to leave room for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(140));
}

int g_ended = 0;

TEST_F(KeyScript, AtTheEndTheFallbackTakesOverOrInputEnds) {
  struct Typist : KbdSource {
    bool Poll(int) override {
      // Types only after two empty looks in a row, the sign of a program that waits for a key.
      if (KbdBufferCount() == 0 && KbdEmptyPolls() >= 2) KbdPush(0x2977);  // z, whenever waited for
      return true;
    }
  } typist;
  auto src = Script("a");
  // The typist is declared before the source that points to it, so it is destroyed after it.
  src->SetFallback(&typist);
  KbdSetSource(src.get());
  uint8_t shift;
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x1D61);
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x2977);

  // Detaches the first script and its fallback, so the second part has nothing to take over when
  // its script ends.
  ResetBios();
  g_ended = 0;
  KbdSetEndHook([] { ++g_ended; });
  auto alone = Script("a");
  KbdSetSource(alone.get());
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x1D61);
  EmptyTheBuffer();
  EXPECT_EQ(g_ended, 0) << "emptying the buffer is no wait for a key";
  // A blocking read at the end of the script does count as a wait: the hook runs once and the read
  // gives 0.
  EXPECT_EQ(KbdRead(), 0);
  EXPECT_EQ(g_ended, 1);
}

TEST_F(KeyScript, ProcessesOfOneSessionShareThePositionAndHeldKeys) {
  std::string path = ::testing::TempDir() + "/keys_shared.txt";
  std::ofstream(path) << "hold SHIFT\na b c\n";
  setenv("ZOL_KEYS", path.c_str(), 1);
  // Without a descriptor to carry on from, the script starts at its first line.
  unsetenv("ZOL_KEYS_FD");
  std::string error;
  auto src = KeyScriptSource::FromEnvironment(&error);
  ASSERT_TRUE(src) << error;
  // The source has put its descriptor into the environment, where the child finds it.
  ASSERT_NE(getenv("ZOL_KEYS_FD"), nullptr);
  KbdSetSource(src.get());
  uint8_t shift;
  // The script says a; the held SHIFT turns it into A.
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x1D41) << "a typed with SHIFT held";

  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t pid = fork();
  if (pid == 0) {  // the next program of the session
    // Clears the inherited shift state, so the SHIFT seen below can only come from what the
    // session shares.
    ResetBios();
    std::string err;
    auto next = KeyScriptSource::FromEnvironment(&err);
    uint16_t got[2] = {0, 0};
    if (next) {
      KbdSetSource(next.get());
      uint8_t s = 0;
      got[0] = ReadKeyLikeTheProgram(&s);
      got[1] = s;
    }
    (void)!write(pipefd[1], got, sizeof got);
    // Leaves without running the test framework's own exit work a second time in the child.
    _exit(0);
  }
  // With the parent's write end closed, the read below ends instead of hanging if the child dies
  // without writing.
  close(pipefd[1]);
  uint16_t got[2] = {0, 0};
  ASSERT_EQ(read(pipefd[0], got, sizeof got), ssize_t(sizeof got));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(got[0], 0x2D42) << "the child goes on with b, SHIFT still held";
  EXPECT_EQ(got[1], kShiftShift);
  // The parent's source was made before the fork, yet it must not type b again: the child's
  // progress counts for it too.
  EXPECT_EQ(ReadKeyLikeTheProgram(&shift), 0x2B43) << "and the parent with c";
}

TEST_F(KeyScript, AnUnreadableOrBrokenScriptIsReported) {
  std::string error;
  setenv("ZOL_KEYS", "/nonexistent/keys", 1);
  EXPECT_FALSE(KeyScriptSource::FromEnvironment(&error));
  EXPECT_NE(error.find("cannot read /nonexistent/keys"), std::string::npos) << error;

  std::string path = ::testing::TempDir() + "/keys_broken.txt";
  std::ofstream(path) << "UP\nBOGUS\n";
  setenv("ZOL_KEYS", path.c_str(), 1);
  EXPECT_FALSE(KeyScriptSource::FromEnvironment(&error));
  EXPECT_NE(error.find("line 2: unknown key 'BOGUS'"), std::string::npos) << error;

  // The error text still holds the BOGUS message, so the call has to clear it as well as return no
  // source.
  unsetenv("ZOL_KEYS");
  EXPECT_FALSE(KeyScriptSource::FromEnvironment(&error));
  EXPECT_TRUE(error.empty()) << "no script is no mistake";
}

}  // namespace
}  // namespace platform
