// Compiling the text of a key script into KeyScriptOp steps.
#include <string>

#include "platform/kbdbios/key_script.h"
#include "platform/kbdbios/pc98_keys.h"
#include "platform/sjis/sjis.h"

namespace platform {
namespace {

// Turns the text of a key script into a flat list of steps. ParseKeyScript moves one cursor
// through the text, skips blanks and # comments, and hands each quoted text, command or key
// combination to a Parser, which appends steps to the caller's vector. Characters are decoded from
// UTF-8 and looked up in the keyboard tables; those without a key go out as Shift-JIS bytes. The
// first failure ends the parse with a message naming the line, and steps appended before it stay
// in the vector.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

// One code point from s at *i (advanced); 0xFFFFFFFF for a malformed sequence.
char32_t NextCodePoint(std::string_view s, size_t* i) {
  auto b = uint8_t(s[*i]);
  // The high bits of the lead byte give the length: E3h >> 4 is 14, so three bytes. A continuation
  // byte in this place gives 0. Callers must pass *i below s.size().
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || *i + len > s.size()) {
    // Advancing even on bad input keeps a caller's loop moving.
    ++*i;
    return 0xFFFFFFFF;
  }
  // The mask drops the length bits: for three bytes 7Fh >> 3 leaves the low four. E3h 81h 82h
  // gives 3, then C1h, then 3042h.
  char32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto c = uint8_t(s[*i + k]);
    if ((c & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFFFFFF;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  *i += len;
  return cp;
}

struct Parser {
  std::vector<KeyScriptOp>* ops;
  std::string* error;
  int line = 1;

  bool Fail(const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  void Key(uint8_t mods, uint16_t code) { ops->push_back({kOpKey, mods, code, 0}); }

  // The key that types the ASCII or half-width katakana byte `ch`.
  bool CharKey(uint8_t ch, uint8_t* key, uint8_t* mods) {
    bool shifted = false;
    if (!KeyOfChar(ch, key, &shifted)) return false;
    *mods = shifted ? kShiftShift : 0;
    if (ch >= 0xA1) *mods |= kShiftKana;
    return true;
  }

  // A single-byte character of the machine for `cp`, or 0.
  static uint8_t AnkOf(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return uint8_t(cp);
    if (cp == 0xA5) return '\\';  // the yen sign is what the backslash key shows
    // U+FF71 becomes A1h + 10h = B1h, which the table has on the 3 key.
    if (cp >= 0xFF61 && cp <= 0xFF9F) return uint8_t(0xA1 + (cp - 0xFF61));
    return 0;
  }

  bool Typed(char32_t cp) {
    if (uint8_t ch = AnkOf(cp)) {
      uint8_t key, mods;
      if (!CharKey(ch, &key, &mods)) return Fail("no key types this character");
      // 'A' is found on key 1Dh with SHIFT, so the code is 1D41h.
      Key(mods, uint16_t(key << 8 | ch));
      return true;
    }
    const std::string utf8 = CodepointToUtf8(cp);
    std::string sjis;
    // Control characters get 0 from AnkOf and land here; without the first test a tab inside
    // quotes could be sent as text.
    if (cp < 0x80 || !Utf8ToSjis(utf8, &sjis) || sjis.empty() || sjis.size() > 2)
      return Fail("character without a Shift-JIS form");
    for (char b : sjis) Key(0, uint16_t(kKeyText << 8 | uint8_t(b)));
    return true;
  }

  bool Text(std::string_view body) {
    for (size_t i = 0; i < body.size();) {
      char32_t cp = NextCodePoint(body, &i);
      if (cp == 0xFFFFFFFF) return Fail("text is not UTF-8");
      if (!Typed(cp)) return false;
    }
    return true;
  }

  // A key name or one character naming its key.
  bool KeyNumber(std::string_view name, uint8_t* key, uint8_t* implied) {
    *implied = 0;
    if (KeyOfName(name, key)) return true;
    size_t i = 0;
    char32_t cp = NextCodePoint(name, &i);
    // Anything left after the first character means an unknown name, not a key.
    if (i != name.size()) return false;
    uint8_t ch = AnkOf(cp);
    if (!ch || !CharKey(ch, key, implied)) return false;
    // A letter names its key in either case: CTRL+R is CTRL with the R key.
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) *implied = 0;
    return true;
  }

  bool Combo(std::string_view token) {
    uint8_t mods = 0;
    // Leading modifier names, each followed by '+'; what is left is the key
    // (so "CTRL++" is CTRL with the + key and "SHIFT+KP+" the keypad +).
    for (;;) {
      size_t plus = token.find('+');
      if (plus == std::string_view::npos || plus == 0 || plus + 1 >= token.size()) break;
      uint8_t mod;
      // A prefix that is no modifier stays in the token, so "A+B" fails below as an unknown key.
      if (!KeyOfName(token.substr(0, plus), &mod) || !ModifierBit(mod)) break;
      mods |= ModifierBit(mod);
      token.remove_prefix(plus + 1);
    }
    uint8_t key, implied;
    if (mods == 0) {
      size_t i = 0;
      char32_t cp = NextCodePoint(token, &i);
      if (i == token.size() && cp != 0xFFFFFFFF) {
        return Typed(cp);  // one character: typed as it is ("A" with SHIFT)
      }
    }
    // A modifier cannot be the final key: "SHIFT" alone or "CTRL+SHIFT" is refused, and only hold
    // and release accept one.
    if (!KeyNumber(token, &key, &implied) || ModifierBit(key))
      return Fail("unknown key '" + std::string(token) + "'");
    mods |= implied;
    // CTRL+R: key 13h, 'r' turned into 12h, code 1312h.
    Key(mods, KeyCodeWith(key, mods));
    return true;
  }

  bool HoldOrRelease(bool hold, std::string_view name) {
    uint8_t key, implied;
    if (name.empty() || !KeyNumber(name, &key, &implied))
      return Fail("unknown key '" + std::string(name) + "' to " + (hold ? "hold" : "release"));
    // The step carries a bare key number, not a key code, and the implied modifiers are dropped:
    // "hold !" holds key 01h without SHIFT.
    ops->push_back({hold ? kOpHold : kOpRelease, 0, key, 0});
    return true;
  }

  bool Wait(std::string_view number) {
    uint32_t ms = 0;
    // Nine digits reach at most 999,999,999, which fits 32 bits, so the sum below cannot overflow.
    if (number.empty() || number.size() > 9) return Fail("wait needs milliseconds");
    for (char c : number) {
      if (c < '0' || c > '9') return Fail("wait needs milliseconds");
      ms = ms * 10 + uint32_t(c - '0');
    }
    ops->push_back({kOpWait, 0, 0, ms});
    return true;
  }
};

}  // namespace

int ParseKeyScript(std::string_view text, std::vector<KeyScriptOp>* ops, std::string* error) {
  ops->clear();
  error->clear();
  Parser p{ops, error};
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && IsBlank(text[i])) {
      // Lines are counted only here. That is enough because a comment stops before its newline and
      // quoted text cannot contain one.
      if (text[i] == '\n') ++p.line;
      ++i;
    }
  };
  auto next_word = [&]() -> std::string_view {
    skip_blanks();
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    return text.substr(start, i - start);
  };
  for (;;) {
    skip_blanks();
    if (i >= text.size()) return 0;
    if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    // A quote that is the very last character opens nothing; it falls through to Combo and is
    // typed.
    if (text[i] == '"' && i + 1 < text.size()) {
      std::string body;
      size_t j = i + 1;
      for (; j < text.size() && text[j] != '"' && text[j] != '\n'; ++j) {
        // Stepping over the backslash keeps an escaped quote from ending the loop. Before other
        // characters a backslash stands for itself.
        if (text[j] == '\\' && j + 1 < text.size() && (text[j + 1] == '"' || text[j + 1] == '\\')) ++j;
        body += text[j];
      }
      if (j >= text.size() || text[j] != '"') return p.Fail("text without its closing quote"), -1;
      i = j + 1;
      if (!p.Text(body)) return -1;
      continue;
    }
    std::string_view word = next_word();
    bool ok;
    if (EqualsNoCase(word, "wait")) {
      // The argument may stand on the next line, since next_word skips newlines too; at the end of
      // the text it is empty and Wait refuses it.
      ok = p.Wait(next_word());
    } else if (EqualsNoCase(word, "hold") || EqualsNoCase(word, "release")) {
      ok = p.HoldOrRelease(EqualsNoCase(word, "hold"), next_word());
    } else {
      ok = p.Combo(word);
    }
    if (!ok) return -1;
  }
}

}  // namespace platform
