/*
 * Feeds terminal byte sequences to InputDecoder and checks the PC-98 key codes, shift states and
 * other events that come out. Two tables, one for legacy sequences and one for the kitty keyboard
 * protocol, run each row through a new decoder; the remaining tests drive one decoder through
 * several reads to see what it remembers between them. Time is an argument in milliseconds, passed
 * to Feed and Advance as a point in time and not as a step, so timeouts are tested without
 * sleeping. Events are appended to the caller's vector, which the tests clear before looking at a
 * new stage.
 */
#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include "platform/kbdbios/kbdbios.h"
#include "platform/kbdbios/pc98_keys.h"

namespace platform {
namespace {

// Short names for the shift-state bits, which the expected values combine with |.
constexpr uint8_t S = kShiftShift, C = kShiftCtrl, G = kShiftGrph, K = kShiftKana, CAPS = kShiftCaps;

// One key as the tests compare it. The high byte of the code is the key and the low byte its
// character, 0 if it has none: 1D61h is key 1Dh typing "a", and SHIFT makes it 1D41h on the same
// key. Function keys change the high byte instead, as F3 is 6400h and SHIFT+F3 is 8400h.
struct Pressed {
  uint16_t code;
  uint8_t shift;
  bool operator==(const Pressed&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the codes in hex, in the form
// the tables use, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Pressed& p) {
  char buf[32];
  snprintf(buf, sizeof buf, "{%04X, %02X}", p.code, p.shift);
  return os << buf;
}

// Keeps the key presses in order and drops the rest, such as kHeld events, so a table row need not
// list them.
std::vector<Pressed> Keys(const std::vector<InputEvent>& events) {
  std::vector<Pressed> keys;
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::kKey) keys.push_back({e.code, e.shift});
  }
  return keys;
}

// All the keys one read of `bytes` gives, once any waiting ESC has timed out.
std::vector<Pressed> Decode(std::string_view bytes, bool kitty) {
  // A new decoder for each row, so that no latch, held key or unfinished sequence reaches the next
  // one.
  InputDecoder d;
  d.SetKitty(kitty);
  std::vector<InputEvent> events;
  d.Feed(bytes, 0, &events);
  d.Advance(1000, &events);
  return Keys(events);
}

// The bytes are a std::string because a row may hold a NUL, as Ctrl+Space does; that row gives its
// length explicitly.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<Pressed> keys;
};

void RunTable(const std::vector<Case>& cases, bool kitty) {
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes, kitty), c.keys) << c.what;
}

// Without the protocol, modifiers must be worked out from the bytes. A capital letter implies
// SHIFT, a control byte CTRL, and a leading ESC means Alt, which is GRPH here: ESC 12h is CTRL and
// GRPH with R. In function and cursor keys the second parameter is 1 plus the modifier bits, so 5
// in "[1;5P" leaves 4, CTRL.
TEST(InputDecoder, LegacySequencesGiveKeyCodeCharacterAndShift) {
  // A kanji comes as two presses with 7Fh as the key, one for each Shift-JIS byte: 93FAh gives
  // 7F93h and 7FFAh. An unknown or overlong sequence must vanish whole, without its digits or
  // final byte turning up as typed characters.
  RunTable(
      {
          {"ESC alone", "\x1b", {{0x001B, 0}}},
          {"a", "a", {{0x1D61, 0}}},
          {"A", "A", {{0x1D41, S}}},
          {"* is SHIFT with :", "*", {{0x272A, S}}},
          {"backslash", "\\", {{0x0D5C, 0}}},
          {"Alt+a", "\x1b" "a", {{0x1D61, G}}},
          {"Alt+Shift+a", "\x1b" "A", {{0x1D41, G | S}}},
          {"Ctrl+R", "\x12", {{0x1312, C}}},
          {"Ctrl+Alt+R", "\x1b\x12", {{0x1312, C | G}}},
          {"Ctrl+Space", std::string("\0", 1), {{0x1A00, C}}},
          {"Ctrl+backslash", "\x1c", {{0x0D1C, C}}},
          {"F3", "\x1bOR", {{0x6400, 0}}},
          {"Shift+F3", "\x1b[1;2R", {{0x8400, S}}},
          {"Ctrl+F1", "\x1b[1;5P", {{0x9200, C}}},
          {"Shift+F5", "\x1b[15;2~", {{0x8600, S}}},
          {"F10", "\x1b[21~", {{0x6B00, 0}}},
          {"F1 of the Linux console", "\x1b[[A", {{0x6200, 0}}},
          {"PageUp", "\x1b[5~", {{0x3700, 0}}},
          {"PageDown", "\x1b[6~", {{0x3600, 0}}},
          {"Home", "\x1b[H", {{0x3E1A, 0}}},
          {"Home in cursor-key mode", "\x1bOH", {{0x3E1A, 0}}},
          {"Home as 1~", "\x1b[1~", {{0x3E1A, 0}}},
          {"End", "\x1b[F", {{0x3F00, 0}}},
          {"End as 4~", "\x1b[4~", {{0x3F00, 0}}},
          {"F11 is HELP", "\x1b[23~", {{0x3F00, 0}}},
          {"Insert", "\x1b[2~", {{0x3800, 0}}},
          {"Delete", "\x1b[3~", {{0x397F, 0}}},
          {"Up", "\x1b[A", {{0x3A0B, 0}}},
          {"Up in cursor-key mode", "\x1bOA", {{0x3A0B, 0}}},
          {"Shift+Up", "\x1b[1;2A", {{0x3A0B, S}}},
          {"Alt+Up as ESC ESC [ A", "\x1b\x1b[A", {{0x3A0B, G}}},
          {"Left", "\x1b[D", {{0x3B00, 0}}},
          {"keypad *", "\x1bOj", {{0x452A, 0}}},
          {"keypad 7", "\x1bOw", {{0x4237, 0}}},
          {"Return", "\r", {{0x1C0D, 0}}},
          {"Tab", "\t", {{0x0F09, 0}}},
          {"Shift+Tab", "\x1b[Z", {{0x0F09, S}}},
          {"Backspace", "\x7f", {{0x0E08, 0}}},
          {"Backspace as ^H", "\x08", {{0x0E08, 0}}},
          {"yen sign", "\xc2\xa5", {{0x0D5C, 0}}},
          {"half-width katakana", "\xef\xbd\xb1", {{0x03B1, K}}},
          {"kanji from an input method", "\xe6\x97\xa5", {{0x7F93, 0}, {0x7FFA, 0}}},
          {"three keys in one read", "ab\x1b[A", {{0x1D61, 0}, {0x2D62, 0}, {0x3A0B, 0}}},
          {"two ESCs", "\x1b\x1b", {{0x001B, 0}, {0x001B, 0}}},
          {"ESC [ alone is Alt+[", "\x1b[", {{0x1B5B, G}}},
          {"a sequence no keyboard sends", "\x1b[?25h", {}},
          {"an overlong sequence is dropped", "\x1b[" + std::string(100, '1') + "~a", {{0x1D61, 0}}},
          {"a stray continuation byte", "\x80" "a", {{0x1D61, 0}}},
      },
      false);
}

// The parameters are key, modifiers plus one, and text, with the event type after a colon: 1
// press, 2 repeat, 3 release. A repeat is a key again and a release is none. The typed character
// picks the PC-98 key, so SHIFT+2 reported with 64 becomes the "@" key, 1A40h. With Alt the base
// key counts instead: 97 with text 229 is still "a".
TEST(InputDecoder, KittySequencesGiveKeyCodeCharacterAndShift) {
  RunTable(
      {
          {"ESC", "\x1b[27u", {{0x001B, 0}}},
          {"a press", "\x1b[97;1:1u", {{0x1D61, 0}}},
          {"a repeat", "\x1b[97;1:2u", {{0x1D61, 0}}},
          {"a release", "\x1b[97;1:3u", {}},
          {"Shift+a with its text", "\x1b[97:65;2;65u", {{0x1D41, S}}},
          {"Shift+2 types @", "\x1b[50:64;2u", {{0x1A40, S}}},
          {"Caps lock a", "\x1b[97;65u", {{0x1D41, CAPS}}},
          {"Ctrl+R", "\x1b[114;5u", {{0x1312, C}}},
          {"Alt+a", "\x1b[97;3u", {{0x1D61, G}}},
          {"Alt+a typing a foreign letter", "\x1b[97;3;229u", {{0x1D61, G}}},
          {"Return", "\x1b[13u", {{0x1C0D, 0}}},
          {"Shift+F3", "\x1b[1;2R", {{0x8400, S}}},
          {"F3", "\x1b[13~", {{0x6400, 0}}},
          {"Ctrl+F10", "\x1b[21;5~", {{0x9B00, C}}},
          {"PageUp", "\x1b[5~", {{0x3700, 0}}},
          {"PageDown", "\x1b[6;1:1~", {{0x3600, 0}}},
          {"Home", "\x1b[H", {{0x3E1A, 0}}},
          {"End", "\x1b[1;1F", {{0x3F00, 0}}},
          {"keypad *", "\x1b[57411u", {{0x452A, 0}}},
          {"Shift+keypad *", "\x1b[57411;2u", {{0x452A, S}}},
          {"keypad 0", "\x1b[57399u", {{0x4E30, 0}}},
          {"keypad Enter", "\x1b[57414u", {{0x1C0D, 0}}},
          {"half-width katakana as text", "\x1b[0;1;65393u", {{0x03B1, K}}},
          {"a key the PC-98 lacks", "\x1b[57376u", {}},
      },
      true);
}

// A single ESC byte may be the key or the start of a sequence, so the key is withheld until the
// timeout, while the held state is reported at once.
TEST(InputDecoder, ALoneEscWaitsAndCountsAsHeldMeanwhile) {
  InputDecoder d;
  std::vector<InputEvent> ev;
  d.Feed("\x1b", 0, &ev);
  EXPECT_TRUE(Keys(ev).empty());
  // Must stop the test on failure, since back() on an empty vector is undefined.
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back().kind, InputEvent::kHeld);
  EXPECT_EQ(ev.back().key, kKeyEsc);
  EXPECT_TRUE(ev.back().held);
  EXPECT_EQ(d.NextDeadline(), InputDecoder::kEscTimeoutMs);
  ev.clear();
  // One millisecond early gives nothing; the deadline itself already counts as passed.
  d.Advance(InputDecoder::kEscTimeoutMs - 1, &ev);
  EXPECT_TRUE(Keys(ev).empty());
  d.Advance(InputDecoder::kEscTimeoutMs, &ev);
  EXPECT_EQ(Keys(ev), (std::vector<Pressed>{{0x001B, 0}}));
  ev.clear();
  // The held time runs from the moment the key was given, not from the arrival of its byte.
  // Exactly one event means that the release brings no second key.
  d.Advance(InputDecoder::kEscTimeoutMs + InputDecoder::kHeldMs, &ev);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].kind, InputEvent::kHeld);
  EXPECT_FALSE(ev[0].held) << "ESC goes up when no repeat keeps it down";
}

// The second read comes before the ESC timeout, so the pieces join. Were the first part given up,
// "2" and "R" would arrive as typed characters.
TEST(InputDecoder, ASequenceSplitAcrossReadsIsOneKey) {
  InputDecoder d;
  std::vector<InputEvent> ev;
  d.Feed("\x1b[1;", 0, &ev);
  d.Advance(10, &ev);
  d.Feed("2R", 10, &ev);
  d.Advance(1000, &ev);
  EXPECT_EQ(Keys(ev), (std::vector<Pressed>{{0x8400, S}}));
  ev.clear();
  d.Feed("\xe6\x97", 2000, &ev);  // half a UTF-8 character
  d.Feed("\xa5", 2001, &ev);
  EXPECT_EQ(Keys(ev), (std::vector<Pressed>{{0x7F93, 0}, {0x7FFA, 0}}));
}

// Legacy bytes never tell when a modifier is released, so SHIFT taken from a capital shows for
// kPulseMs and then drops by itself. F12 is a toggle with no time limit: the first one sets GRPH,
// later keys carry it, and the second one clears it.
TEST(InputDecoder, LegacyModifiersShowBrieflyAndF12LatchesGrph) {
  InputDecoder d;
  std::vector<InputEvent> ev;
  d.Feed("A", 0, &ev);
  EXPECT_EQ(d.Shift(), S);
  d.Advance(InputDecoder::kPulseMs, &ev);
  EXPECT_EQ(d.Shift(), 0);

  d.Feed("\x1b[24~", 1000, &ev);
  EXPECT_EQ(d.Shift(), G);
  ev.clear();
  d.Feed("a", 1001, &ev);
  EXPECT_EQ(Keys(ev), (std::vector<Pressed>{{0x1D61, G}}));
  d.Advance(5000, &ev);
  EXPECT_EQ(d.Shift(), G) << "the latch outlasts any pulse";
  d.Feed("\x1b[24~", 5001, &ev);
  EXPECT_EQ(d.Shift(), 0);
}

TEST(InputDecoder, ShiftF12LatchesTheSecondSetOfGrphKeys) {
  // Hides the Case of the tables above inside this test.
  struct Case {
    bool kitty;
    const char* f12;        // F12 as the terminal sends it
    const char* shiftF12;   // and SHIFT+F12
  } cases[] = {{false, "\x1b[24~", "\x1b[24;2~"}, {true, "\x1b[24;1:1~", "\x1b[24;2:1~"}};
  for (const Case& c : cases) {
    InputDecoder d;
    d.SetKitty(c.kitty);
    std::vector<InputEvent> ev;
    d.Feed(c.shiftF12, 0, &ev);
    // Time enough for the SHIFT of the sequence itself to fade, so that what Shift() still shows
    // is the latch.
    d.Advance(1000, &ev);
    EXPECT_EQ(d.Shift(), G | S) << c.kitty;
    ev.clear();
    d.Feed("a", 1001, &ev);
    d.Advance(5000, &ev);
    // The latched SHIFT is reported in the shift state but leaves the character small: 1D61h,
    // where Alt+Shift+a typed directly gives 1D41h.
    EXPECT_EQ(Keys(ev), (std::vector<Pressed>{{0x1D61, G | S}})) << c.kitty;
    EXPECT_EQ(d.Shift(), G | S) << "the latched SHIFT outlasts the key";
    d.Feed(c.shiftF12, 5001, &ev);  // back to the capitals, GRPH still latched
    d.Advance(9000, &ev);
    EXPECT_EQ(d.Shift(), G) << c.kitty;
    d.Feed(c.shiftF12, 9001, &ev);
    d.Advance(13000, &ev);
    EXPECT_EQ(d.Shift(), G | S) << c.kitty;
    d.Feed(c.f12, 13001, &ev);  // F12 lets both go
    d.Advance(17000, &ev);
    EXPECT_EQ(d.Shift(), 0) << c.kitty;
  }
}

TEST(InputDecoder, KittyModifiersAreHeldUntilReleased) {
  InputDecoder d;
  d.SetKitty(true);
  std::vector<InputEvent> ev;
  // The latest state of a key among the events since the last clear; a key without an event counts
  // as up. This is why the vector is kept through all the steps below.
  auto held = [&](uint8_t key) {
    bool h = false;
    for (const InputEvent& e : ev) {
      if (e.kind == InputEvent::kHeld && e.key == key) h = e.held;
    }
    return h;
  };
  // The steps build on each other. Left and right keys are tracked apart, so SHIFT and GRPH end
  // only when the last key of the pair goes up, and a release of a key never seen going down
  // changes nothing.
  struct Step {
    const char* bytes;
    uint8_t shift;
  } steps[] = {
      {"\x1b[57441;2u", S},        // left SHIFT down
      {"\x1b[57447;2u", S},        // right SHIFT down
      {"\x1b[57441;2:3u", S},      // left up, right still down
      {"\x1b[57443;4u", S | G},    // Alt down: GRPH
      {"\x1b[57447;3:3u", G},      // right SHIFT up
      {"\x1b[57449;3:3u", G},      // the other Alt up: the left one is still down
      {"\x1b[57443;1:3u", 0},      // left Alt up
      {"\x1b[57442;5u", C},        // CTRL down
      {"\x1b[114;5u", C},          // CTRL+R
      {"\x1b[57442;1:3u", 0},
  };
  for (const Step& s : steps) {
    d.Feed(s.bytes, 0, &ev);
    // The + 1 skips the ESC byte, which would garble the terminal if the message were printed.
    EXPECT_EQ(d.Shift(), s.shift) << s.bytes + 1;
  }
  EXPECT_FALSE(held(kKeyShift));
  EXPECT_FALSE(held(kKeyCtrl));

  ev.clear();
  d.Feed("\x1b[27u", 0, &ev);
  EXPECT_TRUE(held(kKeyEsc));
  d.Advance(10000, &ev);
  EXPECT_TRUE(held(kKeyEsc)) << "under the protocol ESC stays down until it is released";
  d.Feed("\x1b[27;1:3u", 0, &ev);
  EXPECT_FALSE(held(kKeyEsc));

  ev.clear();
  d.Feed("\x1b[97;2u", 0, &ev);  // a key's own report wins over a missed release
  EXPECT_EQ(d.Shift(), S);
  // Modifier value 1 means none, so this key clears the SHIFT that came with the one before,
  // although no release was reported.
  d.Feed("\x1b[98;1u", 0, &ev);
  EXPECT_EQ(d.Shift(), 0);
}

// Two limits are at work: a number too large for an integer must not spoil a sequence of
// acceptable length, and a sequence that is too long is discarded entirely.
TEST(InputDecoder, OverlongNumbersNeitherOverflowNorHoldBackTheNextKey) {
  // Any number of digits in a parameter: the key still comes, and the next one.
  for (std::string intro : {"\x1bO", "\x1b[1;", "\x1b\x1bO"}) {
    // 26 digits are more than 64 bits can hold. Only the code of the first key is checked below,
    // as such a number says nothing useful about modifiers.
    std::vector<Pressed> keys = Decode(intro + std::string(26, '3') + "A" + "a", false);
    ASSERT_EQ(keys.size(), 2u) << intro.substr(1);
    EXPECT_EQ(keys[0].code, 0x3A0B) << intro.substr(1);
    EXPECT_EQ(keys[1], (Pressed{0x1D61, 0})) << intro.substr(1);
  }
  // A sequence longer than any a key sends is dropped up to its final byte
  // however the reads cut it; after a pause the bytes are keys again.
  for (std::string intro : {"\x1bO", "\x1b[", "\x1b[1;"}) {
    const std::string garbage = intro + std::string(100, '9') + "A";
    // The last cut leaves just the final "A" for the second read. A decoder that forgot between
    // reads that it was discarding would give it as a typed key.
    for (size_t cut : {size_t(50), size_t(80), garbage.size() - 1}) {
      InputDecoder d;
      std::vector<InputEvent> ev;
      d.Feed(garbage.substr(0, cut), 0, &ev);
      d.Feed(garbage.substr(cut) + "a", 1, &ev);
      EXPECT_EQ(Keys(ev), (std::vector<Pressed>{{0x1D61, 0}})) << intro.substr(1) << " cut at " << cut;
    }
    InputDecoder d;
    std::vector<InputEvent> ev;
    d.Feed(intro + std::string(100, '9'), 0, &ev);
    // No Advance comes between, so Feed has to apply the timeout itself. Without it "a" would be
    // taken as the final byte of the discarded sequence and be lost.
    d.Feed("a", InputDecoder::kEscTimeoutMs, &ev);
    EXPECT_EQ(Keys(ev), (std::vector<Pressed>{{0x1D61, 0}})) << intro.substr(1) << " then a pause";
  }
}

TEST(InputDecoder, AnswersToTheQueriesAreRecognised) {
  InputDecoder d;
  std::vector<InputEvent> ev;
  // A mode report (DECRPM) between them; one without its "$" is no report.
  d.Feed("\x1b[?31u\x1b[?69;2$y\x1b[?69;1y\x1b[?62;22c", 0, &ev);
  // Four sequences went in and three events come out, in the order of the answers. For a mode
  // report, code holds the mode and flags its state, here 69 and 2.
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, InputEvent::kKittyFlags);
  EXPECT_EQ(ev[0].flags, 31);
  EXPECT_EQ(ev[1].kind, InputEvent::kModeReport);
  EXPECT_EQ(ev[1].code, 69);
  EXPECT_EQ(ev[1].flags, 2);
  EXPECT_EQ(ev[2].kind, InputEvent::kDeviceAttributes);
}

}  // namespace
}  // namespace platform
