#include "cust/cfg_readers.h"

#include <cstring>
#include <string_view>

#include "cust/cfg_messages.h"
#include "platform/sjis/sjis.h"

namespace zol {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool StartsWithKey(const std::string& line, const char* key) {
  size_t n = std::strlen(key);
  if (line.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (AsciiLower(line[i]) != AsciiLower(key[i])) return false;
  return true;
}

bool NotFound(const char* key, std::string* msg) {
  *msg += Message("環境設定データが見つかりません。 (%s)\n", key);
  return false;
}

bool Invalid(const char* key, const std::string& value, std::string* msg) {
  *msg += Message("データが異常です。 (%s = %s)\n", key, value.c_str());
  return false;
}

size_t Skip(std::string_view s, size_t at, std::string_view chars) {
  while (at < s.size() && chars.find(s[at]) != std::string_view::npos) ++at;
  return at;
}

// What follows the key once spaces, tabs and "=" are skipped.
std::string ValueAfterKey(const CfgLine& line, const char* key) {
  return line.text.substr(Skip(line.text, std::strlen(key), " \t="));
}

// The key's line for the value kinds that start after "=", spaces and tabs;
// null (with the message) when it is missing or holds a character CP932 lacks.
const CfgLine* ValueLine(const CfgText& cfg, const char* key, std::string* value, std::string* msg) {
  const CfgLine* line = FindKeyLine(cfg, key);
  if (!line) {
    NotFound(key, msg);
    return nullptr;
  }
  *value = ValueAfterKey(*line, key);
  if (!line->convertible) {
    Invalid(key, *value, msg);
    return nullptr;
  }
  return line;
}

// A slot of `size` bytes holding `text` and NULs after it.
template <size_t N>
void Fill(char (&slot)[N], std::string_view text) {
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), text.size());
}

// The last character of a Shift-JIS text is a backslash, not the trail byte
// of a double-byte character that happens to be 5Ch.
bool EndsInBackslash(std::string_view s) {
  size_t i = 0, last = 0;
  while (i < s.size()) {
    last = i;
    i += platform::SjisCharLen(s, i);
  }
  return !s.empty() && last == s.size() - 1 && s[last] == '\\';
}

}  // namespace

const CfgLine* FindKeyLine(const CfgText& cfg, const char* key) {
  for (const CfgLine& line : cfg.lines)
    if (StartsWithKey(line.text, key)) return &line;
  return nullptr;
}

bool ReadCommandString(const CfgText& cfg, const char* key, char (&slot)[kCommandLen], std::string* msg) {
  const CfgLine* line = FindKeyLine(cfg, key);
  size_t eq = line ? line->text.find('=', std::strlen(key)) : std::string::npos;
  // Without "=" the line gives no value: the key counts as missing.
  if (eq == std::string::npos) return NotFound(key, msg);
  std::string value = line->text.substr(Skip(line->text, eq + 1, " \t"));
  if (!line->convertible) return Invalid(key, value, msg);
  if (value.size() > size_t(kCommandMax)) {
    *msg += Message("コマンド文字列オーバー (MAX:%d) : %s = %s\n", kCommandMax, key, value.c_str());
    return false;
  }
  Fill(slot, value);
  return true;
}

bool ReadBitPattern(const CfgText& cfg, const char* key, uint8_t* value, std::string* msg) {
  std::string text;
  if (!ValueLine(cfg, key, &text, msg)) return false;
  uint8_t bits = 0;
  for (size_t i = 0; i < 8 && i < text.size(); ++i)
    if (text[i] == '1') bits = uint8_t(bits | (0x80 >> i));
  *value = bits;
  return true;
}

bool ReadNumber(const CfgText& cfg, const char* key, uint16_t* value, std::string* msg) {
  std::string text;
  if (!ValueLine(cfg, key, &text, msg)) return false;
  size_t at = Skip(text, 0, " \t");
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Counted modulo 2^16: the low 16 bits of the number however long it is.
  uint16_t n = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) n = uint16_t(n * 10 + (text[at] - '0'));
  *value = negative ? uint16_t(-n) : n;
  return true;
}

bool ReadDriveMask(const CfgText& cfg, const char* key, uint32_t* value, std::string* msg) {
  std::string text;
  if (!ValueLine(cfg, key, &text, msg)) return false;
  uint32_t mask = 0;
  for (size_t i = 0; i < 32; ++i) {
    if (i >= text.size() || (text[i] != '0' && text[i] != '1')) return Invalid(key, text, msg);
    if (text[i] == '1') mask |= uint32_t(1) << (31 - i);
  }
  *value = mask;
  return true;
}

bool ReadPath(const CfgText& cfg, const char* key, char (&slot)[kTreePathLen], std::string* msg) {
  std::string text;
  if (!ValueLine(cfg, key, &text, msg)) return false;
  std::string path = text.substr(0, text.find_first_of(" \t"));
  if (!path.empty() && !EndsInBackslash(path)) path += '\\';
  // The slot holds 64 bytes and the NUL; a longer path is refused rather than cut.
  if (path.size() > size_t(kTreePathMax)) return Invalid(key, text, msg);
  Fill(slot, path);
  return true;
}

bool ReadExtensionLines(const CfgText& cfg, char (&table)[kExtEntries][kExtEntryLen], std::string* msg) {
  int entry = 0;
  for (const CfgLine& line : cfg.lines) {
    if (entry == kExtEntries) break;
    const std::string& t = line.text;
    if (t.empty() || t[0] != '.') continue;
    // The extension as written, padded with spaces when the line ends early.
    std::string ext = (t.substr(1, 3) + "   ").substr(0, 3);
    std::string command = t.size() > 4 ? t.substr(Skip(t, 4, " \t:")) : "";
    if (!line.convertible) return Invalid(t.substr(0, 4).c_str(), command, msg);
    if (command.size() > size_t(kExtCommandMax)) {
      *msg += Message("拡張子コマンド文字列オーバー (MAX:%d) : %s\n", kExtCommandMax, command.c_str());
      return false;
    }
    Fill(table[entry], "");
    std::memcpy(table[entry], ext.data(), 3);
    std::memcpy(table[entry] + 3, command.data(), command.size());
    ++entry;
  }
  for (; entry < kExtEntries; ++entry) Fill(table[entry], "");
  return true;
}

bool ReadMacroLines(const CfgText& cfg, char (&table)[kMacroEntries][kMacroEntryLen], std::string* msg) {
  for (auto& entry : table) Fill(entry, "");
  for (const CfgLine& line : cfg.lines) {
    const std::string& t = line.text;
    if (t.size() < 2 || t[0] != '@') continue;
    int index = MacroIndexOfLetter(t[1]);
    if (index < 0) continue;
    std::string command = t.substr(Skip(t, 2, " \t:"));
    if (!line.convertible) return Invalid(t.substr(0, 2).c_str(), command, msg);
    if (command.size() > size_t(kMacroMax)) {
      *msg += Message("マクロコマンド文字列オーバー (MAX:%d) : %s\n", kMacroMax, command.c_str());
      return false;
    }
    Fill(table[index], command);
  }
  return true;
}

}  // namespace zol
