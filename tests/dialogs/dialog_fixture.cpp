/*
 * Turns scripted strokes into keyboard input and reads the text screen back, with the machine
 * state reset around each test. Letter and Typed build the strokes, and KeyScript::Poll feeds them
 * to the keyboard buffer one by one as the dialog looks for input. Cells and AttrsAre then check
 * what the dialog drew, often from the beforeKey hook while the window is still open.
 */
#include "dialog_fixture.h"

#include "screen/window.h"

namespace zol::test {

uint16_t Letter(char c) {
  static const uint8_t kKeys[26] = {0x1D, 0x2D, 0x2B, 0x1F, 0x12, 0x20, 0x21, 0x22, 0x17, 0x23, 0x24, 0x25, 0x2F,
                                    0x2E, 0x18, 0x19, 0x10, 0x13, 0x1E, 0x14, 0x16, 0x2C, 0x11, 0x2A, 0x15, 0x29};
  // Both cases share a key number and differ in the low byte: 'b' gives 0x2D62, 'B' gives 0x2D42.
  // The argument must be a letter, or the index leaves the table.
  char upper = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return Key(kKeys[upper - 'A'], uint8_t(c));
}

std::vector<Stroke> Typed(const char* sjis) {
  std::vector<Stroke> out;
  for (const char* p = sjis; *p; ++p) {
    char c = *p;
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Kanji bytes and other characters arrive without a key number, as from an input method.
    out.push_back({letter ? Letter(c) : Key(0x00, uint8_t(c)), uint8_t((c >= 'A' && c <= 'Z') ? kShift : 0)});
  }
  return out;
}

std::vector<Stroke> Seq(std::initializer_list<std::vector<Stroke>> parts) {
  std::vector<Stroke> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bool KeyScript::Poll(int) {
  if (platform::KbdBufferCount() != 0) {
    empties_ = 0;
    return true;
  }
  if (next_ == keys_.size()) {
    // Polls are counted so that a dialog waiting for more input ends with one ESC instead of
    // hanging the test.
    if (++dryPolls_ > 2000 && !ranDry_) {
      ranDry_ = true;
      platform::KbdPush(kEsc);
    }
    return true;
  }
  platform::KbdSetShift(keys_[next_].shift);
  if (++empties_ >= 2) {
    empties_ = 0;
    // The hook runs before the push and before next_ moves, so used() does not yet count this key.
    if (beforeKey) beforeKey(next_);
    platform::KbdPush(keys_[next_++].code);
  }
  return true;
}

void DialogTest::SetUp() {
  savedConfig_ = Cfg();
  platform::KbdSetSource(nullptr);
  platform::KbdInit();
  platform::KbdSetShift(0);
  g_KeyRecorder = KeyRecorder{};
  platform::ConsoleAttachDisplay(true);
  // Taking the bells here drops those left from earlier, so a test counts its own.
  platform::ConsoleTakeBells();
  platform::VramSetConsole(25, false);
  MeasureScreen(nullptr, nullptr);
  ClearRect(0, 0, 79, 24);
}

void DialogTest::TearDown() {
  platform::KbdSetSource(nullptr);
  Cfg() = savedConfig_;
}

std::string DialogTest::Cells(int x, int y, int cells) {
  std::string out;
  for (int i = 0; i < cells; ++i) {
    uint16_t c = Code(x + i, y);
    if (c < 0x100) {
      out += char(c);
      continue;
    }
    if (c & 0x8000) continue;  // right half of a double-byte character
    // A cell holds the JIS bytes swapped, the row byte less 0x20: 0x2204 becomes JIS 0x2422, which
    // is Shift-JIS 0x82A0.
    uint16_t jis = uint16_t(((c & 0xFF) + 0x20) << 8 | (c >> 8));
    uint16_t sjis = platform::JisToSjisCode(jis);
    out += char(sjis >> 8);
    out += char(sjis & 0xFF);
  }
  return out;
}

bool DialogTest::AttrsAre(int x, int y, int cells, uint16_t attr) {
  for (int i = 0; i < cells; ++i)
    if (Attr(x + i, y) != attr) return false;
  return true;
}

}  // namespace zol::test
