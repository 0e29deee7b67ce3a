#include "platform/console/console_parser.h"

#include <string_view>

#include "platform/sjis/sjis.h"

namespace platform {

void ConsoleParser::Reset() {
  state_ = State::kText;
  lead_ = 0;
  param_len_ = 0;
  overflow_ = false;
}

int ConsoleParser::Feed(uint8_t b, ConsoleToken out[2]) {
  switch (state_) {
    case State::kLead:
      if (IsSjisTrail(b)) {
        state_ = State::kText;
        out[0] = ConsoleToken{ConsoleToken::kPair, lead_, b};
        return 1;
      }
      // A lead byte without its trail stands alone; the new byte starts afresh.
      state_ = State::kText;
      out[0] = ConsoleToken{ConsoleToken::kByte, lead_};
      return 1 + Feed(b, out + 1);
    case State::kEsc:
      if (b == '[') {
        state_ = State::kCsi;
        param_len_ = 0;
        overflow_ = false;
      } else {
        state_ = State::kText;  // ESC and one byte: a sequence this console does not know
      }
      return 0;
    case State::kCsi:
      return FeedCsi(b, out);
    case State::kText:
      break;
  }
  if (b == 0x1B) {
    state_ = State::kEsc;
    return 0;
  }
  if (IsSjisLead(b)) {
    state_ = State::kLead;
    lead_ = b;
    return 0;
  }
  out[0] = ConsoleToken{ConsoleToken::kByte, b};
  return 1;
}

int ConsoleParser::FeedCsi(uint8_t b, ConsoleToken out[2]) {
  if (b >= 0x20 && b <= 0x3F) {  // parameter and intermediate bytes
    if (param_len_ < kMaxParams) params_[param_len_++] = char(b);
    else overflow_ = true;
    return 0;
  }
  state_ = State::kText;
  if (b >= 0x40 && b <= 0x7E) {
    return !overflow_ && Interpret(b, out) ? 1 : 0;
  }
  // Anything else breaks the sequence off; the byte itself is ordinary output.
  return Feed(b, out);
}

namespace {

// "12" -> 12; empty -> 1; anything but digits -> -1. Large values are capped,
// the cursor is clamped to the screen later anyway.
int ParseNumber(std::string_view s) {
  if (s.empty()) return 1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    if (v < 1000) v = v * 10 + (c - '0');
  }
  return v == 0 ? 1 : v;
}

}  // namespace

bool ConsoleParser::Interpret(uint8_t final_byte, ConsoleToken* tok) const {
  std::string_view p(params_, size_t(param_len_));
  tok->kind = ConsoleToken::kSequence;
  switch (final_byte) {
    case 'h':
    case 'l': {
      bool set = final_byte == 'h';
      if (p == ">1") tok->seq = set ? ConsoleSeq::kFkeyLineHide : ConsoleSeq::kFkeyLineShow;
      else if (p == ">5") tok->seq = set ? ConsoleSeq::kCursorHide : ConsoleSeq::kCursorShow;
      else return false;
      return true;
    }
    case 'J':
      tok->seq = ConsoleSeq::kClear;
      return p == "2";
    case 'H':
    case 'f': {
      size_t semi = p.find(';');
      std::string_view row = p.substr(0, semi);
      std::string_view col = semi == std::string_view::npos ? std::string_view() : p.substr(semi + 1);
      tok->row = ParseNumber(row);
      tok->col = ParseNumber(col);
      tok->seq = ConsoleSeq::kMove;
      return tok->row > 0 && tok->col > 0;
    }
    case 's':
      tok->seq = ConsoleSeq::kSave;
      return p.empty();
    case 'u':
      tok->seq = ConsoleSeq::kRestore;
      return p.empty();
    default:
      return false;
  }
}

}  // namespace platform
