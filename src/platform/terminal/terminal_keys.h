// Keys from the user's terminal: the bytes read from its descriptor, decoded
// (input_decoder.h) and handed to the keyboard BIOS.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/kbdbios/kbdbios.h"
#include "platform/terminal/input_decoder.h"

namespace platform {

class TerminalKeys : public KbdSource {
 public:
  explicit TerminalKeys(int in_fd) : fd_(in_fd) {}
  // Reads what arrives within the time. A program that keeps finding the
  // buffer empty without waiting is idle: such polls sleep a few
  // milliseconds (input wakes them at once) instead of spinning.
  bool Poll(int timeout_ms) override;
  struct Answers {
    bool kitty = false;     // the terminal has the kitty keyboard protocol
    bool answered = false;  // it answered the device-attributes query in time
  };
  // Sends the kitty keyboard query, the left/right margin mode request
  // (Margins()) and the device-attributes query behind them (to out_fd),
  // waiting up to timeout_ms for the last answer. Without it, a kitty answer
  // that comes later is still taken (TakeLateKitty).
  Answers QueryKitty(int out_fd, int timeout_ms);
  // The same in two steps, so that other work fills the wait: the queries
  // (false when they could not be written), then their answers until the
  // deadline (NowMs() time) at the latest; keys that come meanwhile are kept.
  bool SendQueries(int out_fd);
  Answers AwaitAnswers(int64_t deadline_ms);
  // Whether a kitty answer came since the query gave up waiting; once.
  bool TakeLateKitty();
  bool Margins() const { return margins_; }
  void SetKitty(bool on) { decoder_.SetKitty(on); }
  bool Kitty() const { return decoder_.Kitty(); }

 private:
  // One wait of up to wait_ms for bytes; false once the terminal is gone.
  bool ReadOnce(int wait_ms);
  void Apply();
  // Whether a look without waiting can be answered by the last one: it found
  // the descriptor drained a moment ago.
  bool DrainedJustNow() const;

  int fd_;
  bool gone_ = false;
  bool margins_ = false;
  bool awaiting_ = false;  // the query's answers may still come
  bool late_kitty_ = false;
  int64_t drained_at_us_ = -1;  // when a look last found nothing more to read
  InputDecoder decoder_;
  std::vector<InputEvent> events_;
};

}  // namespace platform
