// Splits the console's byte stream into characters and control sequences.
// The state lives between writes, so that a sequence or a double-byte
// character cut in two by separate writes (02h sends one byte at a time) is
// still seen whole.
#pragma once
#include <cstdint>

namespace platform {

enum class ConsoleSeq {
  kFkeyLineHide,  // "\e[>1h"
  kFkeyLineShow,  // "\e[>1l"
  kCursorHide,    // "\e[>5h"
  kCursorShow,    // "\e[>5l"
  kClear,         // "\e[2J"
  kMove,          // "\e[row;colH" (also "f"), counted from 1, missing numbers are 1
  kSave,          // "\e[s"
  kRestore,       // "\e[u"
};

struct ConsoleToken {
  enum Kind { kByte, kPair, kSequence } kind;
  uint8_t b1 = 0;  // the byte, or the lead byte of a pair
  uint8_t b2 = 0;  // the trail byte of a pair
  ConsoleSeq seq = ConsoleSeq::kClear;
  int row = 1, col = 1;  // kMove
};

class ConsoleParser {
 public:
  // Takes one byte; puts 0, 1 or 2 finished tokens into out and returns how
  // many. Unknown or malformed sequences produce nothing.
  int Feed(uint8_t b, ConsoleToken out[2]);
  void Reset();

 private:
  enum class State { kText, kLead, kEsc, kCsi };
  int FeedCsi(uint8_t b, ConsoleToken out[2]);
  bool Interpret(uint8_t final_byte, ConsoleToken* tok) const;

  State state_ = State::kText;
  uint8_t lead_ = 0;
  static constexpr int kMaxParams = 16;
  char params_[kMaxParams] = {};
  int param_len_ = 0;
  bool overflow_ = false;
};

}  // namespace platform
