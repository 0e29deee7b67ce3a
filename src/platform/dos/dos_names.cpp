#include "platform/dos/dos_names.h"

#include <array>
#include <cstdio>

#include "platform/sjis/sjis.h"

namespace platform::dosimpl {
namespace {

constexpr bool IsAsciiNameChar(uint8_t b) {
  if (b >= 'A' && b <= 'Z') return true;
  if (b >= 'a' && b <= 'z') return true;
  if (b >= '0' && b <= '9') return true;
  switch (b) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '`': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

// Half-width katakana and the other single-byte CP932 characters above 7Fh.
bool IsKanaByte(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

bool IsDoubleAt(std::string_view s, size_t i) {
  return i + 1 < s.size() && IsSjisLead(uint8_t(s[i])) && IsSjisTrail(uint8_t(s[i + 1]));
}

// Copies at most `limit` bytes of whole characters from s into out.
std::string CutChars(std::string_view s, size_t limit) {
  size_t i = 0;
  while (i < s.size()) {
    size_t len = IsDoubleAt(s, i) ? 2 : 1;
    if (i + len > limit) break;
    i += len;
  }
  return std::string(s.substr(0, i));
}

// Checks one field (base or extension) of an 8.3 name. wild allows ? and *.
bool ValidField(std::string_view f, bool wild) {
  for (size_t i = 0; i < f.size();) {
    if (IsDoubleAt(f, i)) { i += 2; continue; }
    uint8_t b = uint8_t(f[i]);
    if (!(IsAsciiNameChar(b) || IsKanaByte(b) || (wild && (b == '?' || b == '*')))) return false;
    ++i;
  }
  return true;
}

// Position of the first '.' that is a character of its own (not a trail byte).
size_t FindDot(std::string_view s, size_t from = 0) {
  for (size_t i = from; i < s.size();) {
    if (IsDoubleAt(s, i)) { i += 2; continue; }
    if (s[i] == '.') return i;
    ++i;
  }
  return std::string_view::npos;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (uint8_t(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string UpperSjis(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    if (IsDoubleAt(out, i)) { i += 2; continue; }
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = char(out[i] - 'a' + 'A');
    ++i;
  }
  return out;
}

std::string LowerSjis(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    if (IsDoubleAt(out, i)) { i += 2; continue; }
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = char(out[i] - 'A' + 'a');
    ++i;
  }
  return out;
}

bool HostNameAs83(std::string_view host, std::string* sjis) {
  if (host.empty() || host.size() > 36) return false;  // 11 characters of up to 3 UTF-8 bytes and a dot
  for (char c : host) {
    uint8_t b = uint8_t(c);
    if (b < 0x20 || b == 0x7F || b == '\\') return false;
  }
  std::string s;
  if (IsAscii(host)) {
    s.assign(host);
  } else {
    if (!Utf8ToSjis(host, &s)) return false;
    if (SjisToUtf8(s) != host) return false;  // both ways, or the name could not be found again
  }
  size_t dot = FindDot(s);
  std::string_view base = std::string_view(s).substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : std::string_view(s).substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  if (FindDot(ext) != std::string_view::npos) return false;
  if (!ValidField(base, false) || !ValidField(ext, false)) return false;
  *sjis = std::move(s);
  return true;
}

namespace {

// What each byte is to an ASCII 8.3 name, as bits gathered over a name, so
// a listing's names are judged in one pass of a table look-up a byte.
enum AsciiClass : uint8_t {
  kNotInName = 1,
  kLowerLetter = 2,
  kUpperLetter = 4,
  kDotChar = 8,
  kNotAscii = 16,
};

constexpr std::array<uint8_t, 256> kAsciiClasses = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    uint8_t c = 0;
    if (b >= 0x80) c = kNotAscii;
    else if (b >= 'a' && b <= 'z') c = kLowerLetter;
    else if (b >= 'A' && b <= 'Z') c = kUpperLetter;
    else if (b == '.') c = kDotChar;
    else if (!IsAsciiNameChar(uint8_t(b))) c = kNotInName;
    t[size_t(b)] = c;
  }
  return t;
}();

}  // namespace

bool AsciiHostNameAs83(std::string_view host, std::string* upper, int* rank) {
  constexpr size_t kLongest = 12;  // 8 + dot + 3
  if (host.size() > kLongest) {  // no 8.3 name: only whether the general way is needed
    uint8_t high = 0;
    for (char c : host) high |= uint8_t(c);
    if (high & 0x80) return false;
    upper->clear();
    return true;
  }
  char out[kLongest];
  uint8_t seen = 0;
  size_t dots = 0, dot = std::string_view::npos;
  for (size_t i = 0; i < host.size(); ++i) {
    const uint8_t k = kAsciiClasses[uint8_t(host[i])];
    seen |= k;
    if (k & kDotChar) {
      ++dots;
      dot = i;
    }
    out[i] = char(host[i] - ((k & kLowerLetter) ? 'a' - 'A' : 0));
  }
  if (seen & kNotAscii) return false;
  upper->clear();
  if ((seen & kNotInName) || dots > 1) return true;
  const size_t base = dot == std::string_view::npos ? host.size() : dot;
  const size_t ext = dot == std::string_view::npos ? 0 : host.size() - dot - 1;
  if (base == 0 || base > 8 || (dot != std::string_view::npos && (ext == 0 || ext > 3))) return true;
  upper->assign(out, host.size());
  const bool lower_seen = seen & kLowerLetter, upper_seen = seen & kUpperLetter;
  *rank = !lower_seen ? 0 : !upper_seen ? 1 : 2;
  return true;
}

std::string LongNameShown(const std::string& host, const std::string& canon) {
  std::string sjis;
  if (HostNameAs83(host, &sjis) && UpperSjis(sjis) == canon) return {};
  return Utf8ToSjis(host, &sjis) ? sjis : std::string();
}

std::string SjisToHostName(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  std::string utf8 = SjisToUtf8(sjis);
  if (utf8.find("\xEF\xBF\xBD") != std::string::npos) return std::string();  // U+FFFD: bytes without a character
  return utf8;
}

bool CanonicalComponent(std::string_view in, bool allow_wild, std::string* canon, std::string* given) {
  size_t dot = FindDot(in);
  std::string_view base = in.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : in.substr(dot + 1);
  if (FindDot(ext) != std::string_view::npos) return false;
  if (base.empty()) return false;
  if (!ValidField(base, allow_wild) || !ValidField(ext, allow_wild)) return false;
  std::string b = CutChars(base, 8), e = CutChars(ext, 3);
  std::string g = e.empty() ? b : b + "." + e;
  if (given) *given = g;
  *canon = UpperSjis(g);
  return true;
}

void ToFcb(std::string_view name, char out[11]) {
  for (int i = 0; i < 11; ++i) out[i] = ' ';
  size_t dot = FindDot(name);
  std::string_view fields[2] = {name.substr(0, dot),
                                dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1)};
  const int width[2] = {8, 3};
  char* dst[2] = {out, out + 8};
  for (int f = 0; f < 2; ++f) {
    std::string_view s = fields[f];
    int pos = 0;
    for (size_t i = 0; i < s.size() && pos < width[f];) {
      if (s[i] == '*') {
        while (pos < width[f]) dst[f][pos++] = '?';
        break;
      }
      size_t len = IsDoubleAt(s, i) ? 2 : 1;
      if (pos + int(len) > width[f]) break;
      for (size_t k = 0; k < len; ++k) dst[f][pos++] = s[i + k];
      i += len;
    }
  }
}

AliasParts AliasPartsOf(std::string_view host) {
  // FNV-1a over the host bytes, folded to 16 bits: the same long name gives
  // the same alias in every directory.
  uint32_t h = 2166136261u;
  for (char c : host) h = (h ^ uint8_t(c)) * 16777619u;
  AliasParts parts;
  parts.hash = uint16_t((h >> 16) ^ (h & 0xFFFF));

  std::string s;
  if (IsAscii(host)) s.assign(host);
  else Utf8ToSjis(host, &s);  // what does not convert becomes '?', cleaned below
  // Clean: characters that are not allowed become '_', spaces go, letters go up.
  std::string clean;
  for (size_t i = 0; i < s.size();) {
    if (IsDoubleAt(s, i)) { clean.append(s, i, 2); i += 2; continue; }
    uint8_t b = uint8_t(s[i++]);
    if (b == ' ') continue;
    if (b == '.') { clean.push_back('.'); continue; }
    clean.push_back(IsAsciiNameChar(b) || IsKanaByte(b) ? char(b) : '_');
  }
  clean = UpperSjis(clean);
  size_t first = 0;
  while (first < clean.size() && clean[first] == '.') ++first;
  std::string_view rest = std::string_view(clean).substr(first);
  size_t last = std::string_view::npos;
  for (size_t d = FindDot(rest); d != std::string_view::npos; d = FindDot(rest, d + 1)) last = d;
  std::string base;
  std::string_view base_part = rest.substr(0, last);
  for (size_t i = 0; i < base_part.size();) {
    size_t len = IsDoubleAt(base_part, i) ? 2 : 1;
    if (!(len == 1 && base_part[i] == '.')) base.append(base_part.substr(i, len));
    i += len;
  }
  if (last != std::string_view::npos) parts.ext = CutChars(rest.substr(last + 1), 3);
  parts.prefix = base.empty() ? std::string("_") : base;
  return parts;
}

std::string AliasName(const AliasParts& parts, int n) {
  // The base is at most 8 bytes: up to ~999 the prefix gives way to the
  // number, beyond it the hash digits do (so ~1000 on is a shape no lower
  // number has, and the names numbered so far stay as they are).
  char hash[8], number[16];
  std::snprintf(hash, sizeof hash, "%04X", parts.hash);
  size_t digits = size_t(std::snprintf(number, sizeof number, "~%d", n));
  if (n < 1 || digits > 8) return std::string();
  size_t hex = digits <= 4 ? 4 : 8 - digits;
  std::string name = CutChars(parts.prefix, 8 - hex - digits);
  name.append(hash, hex).append(number, digits);
  if (!parts.ext.empty()) name.append(1, '.').append(parts.ext);
  return name;
}

}  // namespace platform::dosimpl
