// Bytes from a terminal, as the key reader gets them: legacy sequences, or
// the kitty protocol when the bytes begin with the terminal's answer to the
// kitty query. The same bytes are decoded three ways: in one read, one byte
// per read (as a slow line delivers them), and in reads split before every
// ESC with a pause long enough for a lone ESC to time out.
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "key_numbers.h"
#include "platform/terminal/input_decoder.h"

namespace {

using platform::InputDecoder;
using platform::InputEvent;

constexpr int64_t kLongAfter = 100000;  // past every timeout, pulse and hold

// What every event must be, however it was decoded.
void CheckEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::kKey: FUZZ_CHECK(IsKeyCodeNumber(uint8_t(e.code >> 8))); break;
      case InputEvent::kHeld: FUZZ_CHECK(e.key < platform::kKeyText); break;
      case InputEvent::kShift:
      case InputEvent::kKittyFlags:
      case InputEvent::kDeviceAttributes: break;
      // A DECRQM answer names a mode; its state is the terminal's to say.
      case InputEvent::kModeReport: FUZZ_CHECK(e.code > 0); break;
      default: FUZZ_CHECK(!"an event of no known kind");
    }
  }
}

// Time has run out on everything: nothing may still be waiting. (A key the
// first Advance delivers, a lone ESC, starts its own pulse and hold.)
void Finish(InputDecoder* d, int64_t now, std::vector<InputEvent>* events) {
  d->Advance(now + kLongAfter, events);
  d->Advance(now + 2 * kLongAfter, events);
  FUZZ_CHECK(d->NextDeadline() == -1);
  CheckEvents(*events);
}

std::vector<InputEvent> KeysOf(const std::vector<InputEvent>& events) {
  std::vector<InputEvent> keys;
  for (const InputEvent& e : events)
    if (e.kind == InputEvent::kKey) keys.push_back(e);
  return keys;
}

// The terminal is in kitty mode when its first answer says the protocol is there.
bool StartsWithKittyAnswer(std::string_view bytes) {
  if (bytes.substr(0, 3) != "\x1b[?") return false;
  InputDecoder probe;
  std::vector<InputEvent> events;
  probe.Feed(bytes, 0, &events);
  return !events.empty() && events[0].kind == InputEvent::kKittyFlags && events[0].flags > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool kitty = StartsWithKittyAnswer(bytes);

  InputDecoder whole;
  whole.SetKitty(kitty);
  std::vector<InputEvent> whole_events;
  whole.Feed(bytes, 0, &whole_events);
  Finish(&whole, 0, &whole_events);

  // Without a pause no ESC times out, so the keys are those of one read.
  InputDecoder slow;
  slow.SetKitty(kitty);
  std::vector<InputEvent> slow_events;
  for (size_t i = 0; i < size; ++i) slow.Feed(bytes.substr(i, 1), 0, &slow_events);
  Finish(&slow, 0, &slow_events);
  const std::vector<InputEvent> a = KeysOf(whole_events), b = KeysOf(slow_events);
  FUZZ_CHECK(a.size() == b.size());
  for (size_t i = 0; i < a.size(); ++i) FUZZ_CHECK(a[i].code == b[i].code && a[i].shift == b[i].shift);

  InputDecoder paused;
  paused.SetKitty(kitty);
  std::vector<InputEvent> paused_events;
  int64_t now = 0;
  size_t start = 0;
  for (size_t i = 1; i <= size; ++i) {
    if (i < size && bytes[i] != '\x1b') continue;
    paused.Feed(bytes.substr(start, i - start), now, &paused_events);
    now += InputDecoder::kEscTimeoutMs / 2;
    paused.Advance(now, &paused_events);
    now += InputDecoder::kEscTimeoutMs;
    paused.Advance(now, &paused_events);
    start = i;
  }
  Finish(&paused, now, &paused_events);
  return 0;
}
