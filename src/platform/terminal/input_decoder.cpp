/*
 * Turns the byte stream a terminal sends into key, shift and held-key events, plus the terminal's
 * answers to queries. Feed appends bytes to pending_ and lets DecodeOne peel off one key or
 * sequence at a time; Advance does what falls due with time, and NextDeadline tells when that is.
 * The Decode functions share one contract: they return how many bytes to drop from the front of
 * pending_, or 0 to wait for more, and with force set they settle for what is there. Keys pass
 * through Deliver, which has two ways of working: with kitty_ set, presses, releases and modifiers
 * come from the reports; without it, modifiers and held keys are simulated by short timed pulses.
 */
#include "platform/terminal/input_decoder.h"

#include "platform/kbdbios/kbdbios.h"
#include "platform/kbdbios/pc98_keys.h"
#include "platform/sjis/sjis.h"

namespace platform {
namespace {

constexpr uint8_t kEsc = 0x1B;
// A sequence longer than this is garbage, with its final byte or without.
constexpr size_t kMaxSequence = 64;
// Numeric parameters stop growing here: no key, code point or modifier set
// needs more, and a terminal (or anything writing to it) may send any number
// of digits.
constexpr int64_t kMaxParam = 0x10FFFF;

// A negative value means no digit has come yet and counts as 0. Clamping at each step keeps the
// product small: 111411 followed by 2 would give 1114112 and becomes 1114111, however many digits
// follow.
int64_t AppendDigit(int64_t v, char digit) {
  v = (v < 0 ? 0 : v) * 10 + (digit - '0');
  return v > kMaxParam ? kMaxParam : v;
}

// What a key's report says of the shift state (KANA: a katakana was typed).
constexpr uint8_t kReportedMods = kShiftShift | kShiftCtrl | kShiftGrph | kShiftCaps | kShiftKana;

// Modifier parameter "1 + bits" of xterm and kitty: shift 1, alt 2, ctrl 4,
// (super 8, hyper 16 ignored), meta 32, caps lock 64.
uint8_t ModsOfParam(int64_t m) {
  // An absent parameter, 0 and 1 all mean no modifiers. Otherwise 6 gives bits 5, which is SHIFT
  // and CTRL.
  if (m < 2) return 0;
  int64_t bits = m - 1;
  uint8_t r = 0;
  if (bits & 1) r |= kShiftShift;
  if (bits & 2) r |= kShiftGrph;
  if (bits & 4) r |= kShiftCtrl;
  if (bits & 32) r |= kShiftGrph;
  if (bits & 64) r |= kShiftCaps;
  return r;
}

// CSI parameters: fields split by ';', sub-fields by ':'; -1 where empty.
struct Params {
  // Outer index the field, inner index the sub-field; ParseParams leaves at least one entry in
  // each field.
  std::vector<std::vector<int64_t>> f;
  // A field that is missing and one that was sent empty look the same to the caller: both give
  // dflt.
  int64_t Get(size_t field, size_t sub, int64_t dflt) const {
    if (field >= f.size() || sub >= f[field].size() || f[field][sub] < 0) return dflt;
    return f[field][sub];
  }
};

// "97:65;5:3" gives {97, 65} and {5, 3}; an empty string gives one field holding -1. The value in
// hand is stored when its separator comes, so the last one is stored after the loop.
Params ParseParams(std::string_view s) {
  Params p;
  p.f.emplace_back();
  int64_t v = -1;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      v = AppendDigit(v, c);
    } else if (c == ':') {
      p.f.back().push_back(v);
      v = -1;
    } else if (c == ';') {
      p.f.back().push_back(v);
      p.f.emplace_back();
      v = -1;
    }
  }
  p.f.back().push_back(v);
  return p;
}

// The single-byte code of a code point, or 0 when it has none. The half-width katakana keep their
// order, so U+FF71 becomes A1h + 10h = B1h.
uint8_t AnkOf(uint32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return uint8_t(cp);
  if (cp == 0xA5) return '\\';  // the yen sign is what the backslash key shows
  if (cp >= 0xFF61 && cp <= 0xFF9F) return uint8_t(0xA1 + (cp - 0xFF61));
  return 0;
}

// Length by the lead byte alone: E3h shifted right by 4 is 14, so three bytes. 0 means that the
// byte cannot begin a character.
int Utf8Length(uint8_t b) {
  if (b < 0x80) return 1;
  if ((b >> 5) == 6) return 2;
  if ((b >> 4) == 14) return 3;
  if ((b >> 3) == 30) return 4;
  return 0;
}

bool IsAsciiLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The latched bits are kept apart from the reported ones and merged in at each SetShift, so a
// key's own modifiers coming or going does not undo the latch.
uint8_t InputDecoder::Base() const {
  if (!latch_) return 0;
  return latch_shift_ ? uint8_t(kShiftGrph | kShiftShift) : kShiftGrph;
}

// Callers may pass the same state again and again: an event goes out when it differs from the last
// one sent.
void InputDecoder::SetShift(uint8_t shift, std::vector<InputEvent>* out) {
  if (shift == shift_) return;
  shift_ = shift;
  out->push_back({InputEvent::kShift, 0, shift});
}

// Repeated SHIFT+F12 gives GRPH+SHIFT, GRPH alone, GRPH+SHIFT and so on; F12 without SHIFT drops
// both, or latches GRPH alone when nothing was latched.
void InputDecoder::ToggleLatch(bool with_shift, std::vector<InputEvent>* out) {
  if (with_shift) {
    // A terminal without key releases cannot hold SHIFT: it is latched too,
    // switched by each SHIFT+F12 while GRPH stays latched.
    latch_shift_ = latch_ ? !latch_shift_ : true;
    latch_ = true;
  } else {
    latch_ = !latch_;
    latch_shift_ = false;
  }
  SetShift(uint8_t(Base() | (kitty_ ? kitty_mods_ : pulse_mods_)), out);
}

// Stands in for the key releases a legacy terminal does not send. One key at a time counts as
// held: another key releases it first, and the same key again moves the deadline without a second
// press event.
void InputDecoder::Hold(uint8_t key, int64_t now, std::vector<InputEvent>* out) {
  if (held_key_ >= 0 && held_key_ != key) out->push_back({InputEvent::kHeld, 0, 0, uint8_t(held_key_), false});
  if (held_key_ != key) out->push_back({InputEvent::kHeld, 0, 0, key, true});
  held_key_ = key;
  held_until_ = now + kHeldMs;
}

// The shift state goes out before the key, so that a reader of the events has it in force when the
// key arrives.
void InputDecoder::Deliver(const Key& k, int64_t now, std::vector<InputEvent>* out) {
  if (kitty_) {
    kitty_mods_ = uint8_t(k.mods & kReportedMods);
    SetShift(uint8_t(Base() | kitty_mods_), out);
    // A release ends the hold and types nothing.
    if (k.event == 3) {
      out->push_back({InputEvent::kHeld, 0, 0, k.key, false});
      return;
    }
    // A repeat (event 2) skips this: the key is down already, but it still types below.
    if (k.event == 1) out->push_back({InputEvent::kHeld, 0, 0, k.key, true});
  } else {
    pulse_mods_ = k.mods;
    // A key without modifiers cancels a running pulse at once, so a plain letter right after a
    // CTRL key is not taken for CTRL too.
    pulse_until_ = k.mods ? now + kPulseMs : -1;
    SetShift(uint8_t(Base() | pulse_mods_), out);
    Hold(k.key, now, out);
  }
  // The key code is built from the key's own modifiers; the latch shows in shift_ alone.
  out->push_back({InputEvent::kKey, MakeKeyCode(k.key, k.mods, k.ch), shift_});
}

void InputDecoder::DeliverText(uint32_t cp, uint8_t mods, int event, int64_t now,
                               std::vector<InputEvent>* out) {
  // Characters with a single-byte code are treated as real keys, with modifiers and a held state;
  // the rest go out below as plain text.
  if (uint8_t ch = AnkOf(cp)) {
    uint8_t key;
    bool shifted;
    if (!KeyOfChar(ch, &key, &shifted)) return;
    if (!kitty_ && shifted) mods |= kShiftShift;  // legacy: the character tells
    if (ch >= 0xA1) mods |= kShiftKana;
    Deliver({key, mods, ch, event}, now, out);
    return;
  }
  // Text is not tracked as held, so its release has nothing to undo.
  if (event == 3) return;
  const std::string utf8 = CodepointToUtf8(cp);
  std::string sjis;
  if (cp < 0x80 || !Utf8ToSjis(utf8, &sjis) || sjis.size() > 2) return;  // no such character here
  // A double-byte character becomes two events, lead byte first: U+3042 is 82h A0h in Shift-JIS,
  // sent as kKeyText with 82h and then with A0h in the low byte.
  for (char b : sjis) out->push_back({InputEvent::kKey, uint16_t(kKeyText << 8 | uint8_t(b)), shift_});
}

// True when the code was a modifier key, or one of the ignored ones, and is dealt with; KittyKey
// then stops there.
bool InputDecoder::KittyModifier(uint32_t code, int event, std::vector<InputEvent>* out) {
  int which;  // 0 SHIFT, 1 CTRL, 2 Alt
  uint8_t side;
  switch (code) {
    case 57441: which = 0, side = 1; break;
    case 57447: which = 0, side = 2; break;
    case 57442: which = 1, side = 1; break;
    case 57448: which = 1, side = 2; break;
    case 57443: which = 2, side = 1; break;
    case 57449: which = 2, side = 2; break;
    case 57358:  // CAPS LOCK: held for the group scan; the lock itself comes with the keys
      out->push_back({InputEvent::kHeld, 0, 0, kKeyCaps, event != 3});
      return true;
    default:
      return code >= 57444 && code <= 57454;  // super, hyper, meta, level shifts: nothing here
  }
  static constexpr uint8_t kBit[3] = {kShiftShift, kShiftCtrl, kShiftGrph};
  static constexpr uint8_t kKey[3] = {kKeyShift, kKeyCtrl, kKeyGrph};
  // Each side has its own bit, so the modifier is up when both are: with both SHIFT keys down the
  // mask is 3, and releasing side 1 leaves 2, still down.
  if (event == 3) {
    kitty_side_[which] = uint8_t(kitty_side_[which] & ~side);
  } else {
    kitty_side_[which] = uint8_t(kitty_side_[which] | side);
  }
  bool down = kitty_side_[which] != 0;
  out->push_back({InputEvent::kHeld, 0, 0, kKey[which], down});
  kitty_mods_ = down ? uint8_t(kitty_mods_ | kBit[which]) : uint8_t(kitty_mods_ & ~kBit[which]);
  SetShift(uint8_t(Base() | kitty_mods_), out);
  return true;
}

void InputDecoder::KittyKey(uint32_t code, uint32_t shifted, uint32_t text, uint8_t mods, int event,
                            int64_t now, std::vector<InputEvent>* out) {
  // Modifier keys leave before the correction below, which would otherwise overwrite the side bits
  // they have just set.
  if (KittyModifier(code, event, out)) return;
  // The key's own report of the modifiers is the truth (a release may have
  // been missed while the window had no focus).
  static constexpr uint8_t kBit[3] = {kShiftShift, kShiftCtrl, kShiftGrph};
  // A modifier not reported is cleared on both sides. One reported without a known press is booked
  // as side 1, since the report does not tell which side it is.
  for (int i = 0; i < 3; ++i) {
    if (!(mods & kBit[i])) {
      kitty_side_[i] = 0;
    } else if (!kitty_side_[i]) {
      kitty_side_[i] = 1;
    }
  }
  uint8_t key;
  switch (code) {
    case 27: key = kKeyEsc; break;
    case 13: case 57414: key = kKeyReturn; break;
    case 9: key = kKeyTab; break;
    case 127: case 8: key = kKeyBs; break;
    case 57409: key = kKeyKpPoint; break;
    case 57410: key = kKeyKpSlash; break;
    case 57411: key = kKeyKpStar; break;
    case 57412: key = kKeyKpMinus; break;
    case 57413: key = kKeyKpPlus; break;
    case 57415: key = kKeyKpEqual; break;
    case 57416: key = kKeyKpComma; break;
    case 57417: key = kKeyLeft; break;
    case 57418: key = kKeyRight; break;
    case 57419: key = kKeyUp; break;
    case 57420: key = kKeyDown; break;
    case 57421: key = kKeyRollDown; break;
    case 57422: key = kKeyRollUp; break;
    case 57423: key = kKeyHomeClr; break;
    case 57424: key = kKeyHelp; break;
    case 57425: key = kKeyIns; break;
    case 57426: key = kKeyDel; break;
    case 57427: key = KeypadDigitKey(5); break;
    default: {
      // Keypad digits in order: 57404 is 57404 - 57399 = 5. This test must stand before the next
      // one, whose wider range covers these codes and drops them.
      if (code >= 57399 && code <= 57408) {
        key = KeypadDigitKey(int(code - 57399));
        break;
      }
      if (code >= 57344 && code <= 63743) return;  // other functional keys: none on the PC-98
      // A text key. With CTRL or Alt the key itself counts, not what the
      // terminal would type with them.
      uint32_t cp = code;
      // The order of choice is the reported text, then the shifted key, then the bare code. Code
      // 97 with SHIFT and nothing else reported becomes 65; with CAPS as well the two cancel out
      // and it stays 97.
      if ((mods & kShiftShift) && shifted) cp = shifted;
      if (text && !(mods & (kShiftCtrl | kShiftGrph))) {
        cp = text;
      } else if (IsAsciiLetter(cp) && !(shifted && (mods & kShiftShift))) {
        // No shifted key reported: the letter's case from SHIFT and CAPS.
        bool upper = ((mods & kShiftShift) != 0) != ((mods & kShiftCaps) != 0);
        cp = upper ? (cp & ~0x20u) : (cp | 0x20);
      }
      // Code 0 may still bring text, which has replaced it by now; without text there is nothing
      // to type.
      if (cp == 0) return;
      DeliverText(cp, mods, event, now, out);
      return;
    }
  }
  Deliver({key, mods, KeyChar(key, (mods & kShiftShift) != 0), event}, now, out);
}

// One control byte or one UTF-8 character at `at`. `extra` holds the modifiers an ESC prefix
// stands for.
size_t InputDecoder::DecodeText(size_t at, uint8_t extra, bool force, int64_t now,
                                std::vector<InputEvent>* out) {
  auto b = uint8_t(pending_[at]);
  if (b < 0x20 || b == 0x7F) {
    Key k{0, extra, 0};
    switch (b) {
      case 0x00: k = {kKeyAtMark, uint8_t(extra | kShiftCtrl), '@'}; break;
      case 0x08: case 0x7F: k = {kKeyBs, extra, 0x08}; break;
      case 0x09: k = {kKeyTab, extra, 0x09}; break;
      case 0x0D: k = {kKeyReturn, extra, 0x0D}; break;
      case 0x1C: k = {kKeyYen, uint8_t(extra | kShiftCtrl), '\\'}; break;
      case 0x1D: k = {kKeyCloseBracket, uint8_t(extra | kShiftCtrl), ']'}; break;
      case 0x1E: k = {kKeyCaret, uint8_t(extra | kShiftCtrl), '^'}; break;
      case 0x1F: k = {kKeyUnderscore, uint8_t(extra | kShiftCtrl), '_'}; break;
      // 03h gives 'a' + 3 - 1 = 'c' with CTRL. 1Bh does not get here, because DecodeOne handles
      // ESC before calling.
      default: {  // ^A-^Z
        uint8_t letter = uint8_t('a' + b - 1);
        bool shifted;
        KeyOfChar(letter, &k.key, &shifted);
        k.mods = uint8_t(extra | kShiftCtrl);
        k.ch = letter;
      }
    }
    Deliver(k, now, out);
    return at + 1;
  }
  int len = Utf8Length(b);
  if (len == 0) return at + 1;  // a stray continuation byte
  // The rest of the character may come with the next read; once the wait is over the fragment is
  // dropped.
  if (at + size_t(len) > pending_.size()) return force ? pending_.size() : 0;
  // The mask keeps the payload of the lead byte: for three bytes 7Fh >> 3 = 0Fh, so E3h 81h 82h
  // starts with 3 and ends as 3042h.
  uint32_t cp = len == 1 ? b : b & (0x7Fu >> len);
  for (int i = 1; i < len; ++i) {
    auto c = uint8_t(pending_[at + i]);
    // The lead byte alone is given up, so the byte that broke the character is decoded in its own
    // right.
    if ((c & 0xC0) != 0x80) return at + 1;
    cp = (cp << 6) | (c & 0x3F);
  }
  DeliverText(cp, extra, 1, now, out);
  return at + len;
}

// `at` is the first byte after "ESC [". Parameter bytes, then intermediate bytes, then one final
// byte are scanned before anything is interpreted, so an unknown sequence is swallowed whole and
// does not spill onto the screen as typed text.
size_t InputDecoder::DecodeCsi(size_t at, uint8_t extra, bool force, int64_t now,
                               std::vector<InputEvent>* out) {
  size_t n = pending_.size();
  if (at < n && pending_[at] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
    if (at + 1 >= n) return force ? n : 0;
    char f = pending_[at + 1];
    if (f >= 'A' && f <= 'E') Deliver({uint8_t(kKeyF1 + (f - 'A')), extra, 0}, now, out);
    return at + 2;
  }
  size_t i = at;
  while (i < n && pending_[i] >= 0x30 && pending_[i] <= 0x3F) ++i;
  size_t params_end = i;
  while (i < n && pending_[i] >= 0x20 && pending_[i] <= 0x2F) ++i;
  if (i >= n) {
    // Giving up here keeps pending_ from growing with an endless sequence. The part reached is
    // remembered, so that SkipDiscarded goes on by the same grammar with the bytes still to come.
    if (n - at > kMaxSequence) {
      discard_ = i > params_end ? kDiscardCsiIntermediates : kDiscardCsiParams;
      return n;
    }
    if (!force) return 0;
    if (at == n) {  // "ESC [" and nothing more: Alt+[
      Deliver({kKeyOpenBracket, uint8_t(extra | kShiftGrph), '['}, now, out);
      return n;
    }
    return n;  // a broken sequence is dropped
  }
  auto final = uint8_t(pending_[i]);
  // This byte cannot end a sequence, so it is kept: an ESC here, for one, begins the next
  // sequence.
  if (final < 0x40 || final > 0x7E) return i;
  if (i - at > kMaxSequence) return i + 1;  // garbage, however long
  // A view into pending_, which stays unchanged until DecodeOne erases the bytes after the return.
  std::string_view ps(pending_.data() + at, params_end - at);
  char priv = 0;
  if (!ps.empty() && (ps[0] == '?' || ps[0] == '>' || ps[0] == '<' || ps[0] == '=')) {
    priv = ps[0];
    ps.remove_prefix(1);
  }
  Params p = ParseParams(ps);
  // Answers to queries, not keys: they leave as events of their own, with the reported number in
  // the last field.
  if (priv == '?') {
    if (final == 'u') out->push_back({InputEvent::kKittyFlags, 0, 0, 0, false, int(p.Get(0, 0, 0))});
    if (final == 'c') out->push_back({InputEvent::kDeviceAttributes});
    if (final == 'y' && std::string_view(pending_.data() + params_end, i - params_end) == "$") {
      int64_t mode = p.Get(0, 0, 0);
      // The number must fit the event's 16-bit code; one beyond that would be cut down to another
      // mode's number.
      if (mode > 0 && mode <= 0xFFFF) {
        out->push_back({InputEvent::kModeReport, uint16_t(mode), 0, 0, false, int(p.Get(1, 0, 0))});
      }
    }
    return i + 1;
  }
  if (priv || params_end != i) return i + 1;  // nothing a keyboard sends
  // The parameters "1;5:3" with final A give modifier 5, which is CTRL, and event 3: CTRL+Up
  // released. With no parameters the defaults make a plain press.
  uint8_t mods = uint8_t(ModsOfParam(p.Get(1, 0, 1)) | extra);
  int event = int(p.Get(1, 1, 1));
  int64_t p0 = p.Get(0, 0, 1);
  auto key = [&](uint8_t k) { Deliver({k, mods, KeyChar(k, (mods & kShiftShift) != 0), event}, now, out); };
  switch (final) {
    case 'A': key(kKeyUp); break;
    case 'B': key(kKeyDown); break;
    case 'C': key(kKeyRight); break;
    case 'D': key(kKeyLeft); break;
    case 'H': key(kKeyHomeClr); break;
    case 'F': key(kKeyHelp); break;
    case 'E': key(KeypadDigitKey(5)); break;
    case 'P': key(kKeyF1); break;
    case 'Q': key(kKeyF1 + 1); break;
    case 'R': key(kKeyF1 + 2); break;
    case 'S': key(kKeyF1 + 3); break;
    // key() captures mods by reference, so the SHIFT added here reaches it.
    case 'Z': mods |= kShiftShift; key(kKeyTab); break;
    case 'u':
      // Field 0 holds the code and its shifted form, field 2 the text, of which the first code
      // point is used.
      KittyKey(uint32_t(p0), uint32_t(p.Get(0, 1, 0)), uint32_t(p.Get(2, 0, 0)), mods, event, now, out);
      break;
    case '~':
      switch (p0) {
        case 1: case 7: key(kKeyHomeClr); break;
        case 2: key(kKeyIns); break;
        case 3: key(kKeyDel); break;
        case 4: case 8: case 23: key(kKeyHelp); break;
        case 5: key(kKeyRollDown); break;
        case 6: key(kKeyRollUp); break;
        // 11 to 15 are F1 to F5: 13 - 11 = 2 gives F3. The numbering skips 16, so the next group
        // starts again from 17 as F6.
        case 11: case 12: case 13: case 14: case 15: key(uint8_t(kKeyF1 + (p0 - 11))); break;
        case 17: case 18: case 19: case 20: case 21: key(uint8_t(kKeyF1 + 5 + (p0 - 17))); break;
        // F12 works the latch and is not delivered as a key. Repeats and releases are ignored, or
        // holding it down would flip the latch back and forth.
        case 24:
          if (event == 1) ToggleLatch((mods & kShiftShift) != 0, out);
          break;
        case 57427: key(KeypadDigitKey(5)); break;
        default: break;  // bracketed-paste marks and keys the PC-98 lacks
      }
      break;
    default:
      break;
  }
  return i + 1;
}

// `at` is the first byte after "ESC O". Digits before the final byte are a modifier parameter:
// "5P" is CTRL+F1, and with no digits m stays 0, no modifiers.
size_t InputDecoder::DecodeSs3(size_t at, uint8_t extra, bool force, int64_t now,
                               std::vector<InputEvent>* out) {
  size_t n = pending_.size();
  size_t i = at;
  int64_t m = 0;
  while (i < n && pending_[i] >= '0' && pending_[i] <= '9') m = AppendDigit(m, pending_[i++]);
  if (i >= n) {
    if (n - at > kMaxSequence) {
      discard_ = kDiscardSs3;
      return n;
    }
    if (!force) return 0;
    if (at == n) Deliver({kKeyO, uint8_t(extra | kShiftGrph | kShiftShift), 'O'}, now, out);  // Alt+O
    return n;
  }
  if (i - at > kMaxSequence) return i + 1;  // garbage, however long
  uint8_t mods = uint8_t(ModsOfParam(m) | extra);
  char f = pending_[i];
  // Stays FFh for a final byte with no key here; the sequence is then used up without an event.
  uint8_t key = 0xFF;
  switch (f) {
    case 'A': key = kKeyUp; break;
    case 'B': key = kKeyDown; break;
    case 'C': key = kKeyRight; break;
    case 'D': key = kKeyLeft; break;
    case 'H': key = kKeyHomeClr; break;
    case 'F': key = kKeyHelp; break;
    case 'E': key = KeypadDigitKey(5); break;
    case 'P': case 'Q': case 'R': case 'S': key = FunctionKey(f - 'P' + 1); break;
    case 'j': key = kKeyKpStar; break;
    case 'k': key = kKeyKpPlus; break;
    case 'l': key = kKeyKpComma; break;
    case 'm': key = kKeyKpMinus; break;
    case 'n': key = kKeyKpPoint; break;
    case 'o': key = kKeyKpSlash; break;
    case 'M': key = kKeyReturn; break;
    case 'X': key = kKeyKpEqual; break;
    default:
      if (f >= 'p' && f <= 'y') key = KeypadDigitKey(f - 'p');
  }
  if (key != 0xFF) Deliver({key, mods, KeyChar(key, (mods & kShiftShift) != 0)}, now, out);
  return i + 1;
}

// Returns how many bytes of pending_ still belong to the sequence being dropped, and clears
// discard_ once its end is found. While the end is missing, that is all of them.
size_t InputDecoder::SkipDiscarded() {
  const size_t n = pending_.size();
  size_t i = 0;
  auto in = [&](uint8_t lo, uint8_t hi) { return i < n && uint8_t(pending_[i]) >= lo && uint8_t(pending_[i]) <= hi; };
  if (discard_ == kDiscardSs3) {
    while (in('0', '9')) ++i;
    if (i < n) {
      discard_ = kNoDiscard;
      return i + 1;  // the final byte, whatever it is, as DecodeSs3 takes it
    }
    return i;
  }
  if (discard_ == kDiscardCsiParams) {
    while (in(0x30, 0x3F)) ++i;
    // A byte that is no parameter has come, so parameters are over: further ones after an
    // intermediate byte no longer belong to the sequence.
    if (i < n) discard_ = kDiscardCsiIntermediates;
  }
  while (in(0x20, 0x2F)) ++i;
  if (i >= n) return i;
  discard_ = kNoDiscard;
  // A proper final byte goes with the sequence; any other byte stays and is decoded as new input,
  // as in DecodeCsi.
  return in(0x40, 0x7E) ? i + 1 : i;
}

// True when the caller should try again, false when nothing is pending or more bytes are needed.
// With force, what would wait is decided now, such as a lone ESC being the ESC key.
bool InputDecoder::DecodeOne(bool force, int64_t now, std::vector<InputEvent>* out) {
  if (pending_.empty()) return false;
  size_t n = pending_.size();
  size_t used;
  if (discard_ != kNoDiscard) {
    // Everything while the sequence goes on; what ends it is decoded next.
    pending_.erase(0, SkipDiscarded());
    return discard_ == kNoDiscard;
  }
  if (uint8_t(pending_[0]) != kEsc) {
    used = DecodeText(0, 0, force, now, out);
  } else if (n == 1) {
    // An ESC alone may be the start of a sequence whose rest has not been read yet.
    if (!force) return false;
    Deliver({kKeyEsc, 0, 0x1B}, now, out);
    used = 1;
  } else if (pending_[1] == '[') {
    used = DecodeCsi(2, 0, force, now, out);
  } else if (pending_[1] == 'O') {
    used = DecodeSs3(2, 0, force, now, out);
  } else if (uint8_t(pending_[1]) == kEsc) {
    // ESC ESC [ ... and ESC ESC O ...: Alt with a key sequence; otherwise the
    // first ESC is the ESC key.
    if (n == 2 && !force) return false;
    if (n >= 3 && pending_[2] == '[') {
      used = DecodeCsi(3, kShiftGrph, force, now, out);
    } else if (n >= 3 && pending_[2] == 'O') {
      used = DecodeSs3(3, kShiftGrph, force, now, out);
    } else {
      // One ESC is used up and the second is looked at anew: ESC ESC a gives the ESC key and then
      // Alt+a.
      Deliver({kKeyEsc, 0, 0x1B}, now, out);
      used = 1;
    }
  } else {
    // ESC before an ordinary byte is how terminals send Alt, here GRPH.
    used = DecodeText(1, kShiftGrph, force, now, out);
  }
  if (used == 0) return false;
  pending_.erase(0, used);
  return true;
}

void InputDecoder::Feed(std::string_view bytes, int64_t now_ms, std::vector<InputEvent>* out) {
  // After a pause the bytes are new keys, not the rest of a dropped sequence.
  if (discard_ != kNoDiscard && now_ms >= discard_since_ + kEscTimeoutMs) discard_ = kNoDiscard;
  // The wait runs from the oldest undecoded byte: bytes that merely continue a sequence do not
  // extend it.
  if (pending_.empty()) pending_since_ = now_ms;
  pending_.append(bytes.data(), bytes.size());
  while (DecodeOne(false, now_ms, out)) {
    if (pending_.empty()) break;
    // What is left begins a new key, so its wait starts afresh.
    pending_since_ = now_ms;
  }
  if (discard_ != kNoDiscard) discard_since_ = now_ms;
  // ESC counts as held at once, although its key event waits for the timeout. If the bytes turn
  // out to be another key's sequence, Hold swaps the two when that key is delivered.
  if (!kitty_ && pending_.size() == 1 && uint8_t(pending_[0]) == kEsc) Hold(kKeyEsc, now_ms, out);
}

void InputDecoder::Advance(int64_t now_ms, std::vector<InputEvent>* out) {
  // The rest has not come in time, so what is pending is taken as it stands.
  if (!pending_.empty() && now_ms >= pending_since_ + kEscTimeoutMs) {
    while (DecodeOne(true, now_ms, out)) {
    }
    pending_.clear();
  }
  if (pulse_until_ >= 0 && now_ms >= pulse_until_) {
    pulse_mods_ = 0;
    pulse_until_ = -1;
    // With kitty_ set the shift state follows the reports, and the end of an old pulse must not
    // change it.
    if (!kitty_) SetShift(Base(), out);
  }
  if (held_until_ >= 0 && now_ms >= held_until_) {
    if (held_key_ >= 0) out->push_back({InputEvent::kHeld, 0, 0, uint8_t(held_key_), false});
    held_key_ = -1;
    held_until_ = -1;
  }
}

// The earliest of the moments at which Advance has work, or -1 for none: with a pulse ending at
// 150 and a hold at 120 it is 120. The end of a discard is not among them, as Feed checks that
// itself when bytes come.
int64_t InputDecoder::NextDeadline() const {
  int64_t d = -1;
  auto take = [&d](int64_t t) {
    if (t >= 0 && (d < 0 || t < d)) d = t;
  };
  if (!pending_.empty()) take(pending_since_ + kEscTimeoutMs);
  take(pulse_until_);
  take(held_until_);
  return d;
}

}  // namespace platform
