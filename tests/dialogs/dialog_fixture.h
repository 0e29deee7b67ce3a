// What the dialog tests run on: the in-memory display of a 25-row screen,
// the console attached to it (bells counted, the cursor followed), and keys
// from a script handed to the keyboard one at a time, each with its shift
// state, as a user would type them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/sjis/sjis.h"
#include "platform/vram/vram.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace zol::test {

// Key codes: key number high, character low.
constexpr uint16_t Key(uint8_t number, uint8_t ch = 0) { return uint16_t(number << 8 | ch); }
constexpr uint16_t kEsc = Key(0x00, 0x1B);
constexpr uint16_t kReturn = Key(0x1C, 0x0D);
constexpr uint16_t kBs = Key(0x0E, 0x08);
constexpr uint16_t kDel = Key(0x39, 0x7F);
constexpr uint16_t kUp = Key(0x3A), kLeft = Key(0x3B), kRight = Key(0x3C), kDown = Key(0x3D);
constexpr uint8_t kShift = platform::kShiftShift;
constexpr uint8_t kGrph = platform::kShiftGrph;

// A letter key as typed: its key number and the character.
uint16_t Letter(char c);
// Each byte of a Shift-JIS text as the keyboard delivers typed characters.
struct Stroke {
  uint16_t code;
  uint8_t shift = 0;
};
std::vector<Stroke> Typed(const char* sjis);
// Several key sequences one after the other.
std::vector<Stroke> Seq(std::initializer_list<std::vector<Stroke>> parts);

// Hands out one key whenever the program finds the buffer empty twice in a
// row (ReadKey's shift read and its look at the buffer, or the drain after a
// read), so that no read ever sees two keys waiting. The shift state of the
// next key is live from the first empty look on. When the script is used up
// and the program still waits, ESC comes once and `ranDry` is set.
class KeyScript : public platform::KbdSource {
 public:
  explicit KeyScript(std::vector<Stroke> keys) : keys_(std::move(keys)) { platform::KbdSetSource(this); }
  KeyScript(std::initializer_list<Stroke> keys) : KeyScript(std::vector<Stroke>(keys)) {}
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;
  ~KeyScript() override { platform::KbdSetSource(nullptr); }
  bool Poll(int) override;
  bool ranDry() const { return ranDry_; }
  size_t used() const { return next_; }
  // Called with the index of a key just before it is handed out, when the
  // screen shows what the keys before it made of it.
  std::function<void(size_t)> beforeKey;

 private:
  std::vector<Stroke> keys_;
  size_t next_ = 0;
  int empties_ = 0;
  int dryPolls_ = 0;
  bool ranDry_ = false;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static uint16_t& Code(int x, int y) { return platform::CellCode(x, y); }
  static uint16_t& Attr(int x, int y) { return platform::CellAttr(x, y); }
  // The Shift-JIS text shown in cells x .. x + cells - 1 of row y.
  static std::string Cells(int x, int y, int cells);
  // Every cell of x .. x + cells - 1 on row y has the attribute.
  static bool AttrsAre(int x, int y, int cells, uint16_t attr);
  static uint16_t Color(int index) { return Cfg().Colors[index]; }

  ConfigBlock savedConfig_;
};

inline std::string Sj(const char* utf8) { return platform::Sj(utf8); }

}  // namespace zol::test
