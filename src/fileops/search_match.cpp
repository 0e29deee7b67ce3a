// Wildcards of the search: the FCB form for 8.3 names, as the directory
// search itself matches, and a plain glob for host names.
#include <cstring>

#include "fileops/find_files.h"
#include "platform/sjis/sjis.h"

namespace zol {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// Name and extension as 8 and 3 bytes, '*' filling its field with '?'.
void FcbForm(const char* text, char out[11]) {
  std::memset(out, ' ', 11);
  int field = 0, at = 0, limit = 8;
  for (size_t i = 0; text[i]; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (field == 1) break;
      field = 1, at = 8, limit = 11;
      continue;
    }
    if (c == '*') {
      while (at < limit) out[at++] = '?';
      continue;
    }
    if (at < limit) out[at++] = Upper(c);
  }
}

bool Glob(const char* p, const char* n) {
  for (; *p; ++p) {
    if (*p == '*') {
      for (const char* rest = n;; ++rest) {
        if (Glob(p + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*n) return false;
    const size_t len = platform::IsSjisLead(uint8_t(*n)) && n[1] ? 2 : 1;
    if (*p == '?') {
      n += len;
      continue;
    }
    if (len == 2) {
      if (p[0] != n[0] || p[1] != n[1]) return false;
      ++p;
    } else if (Upper(*p) != Upper(*n)) {
      return false;
    }
    n += len;
  }
  return *n == 0;
}

}  // namespace

bool PatternMatches83(const char* pattern, const char* name) {
  char p[11], n[11];
  FcbForm(pattern, p);
  FcbForm(name, n);
  for (int i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return pattern[0] != 0;
}

bool PatternMatchesLong(const char* pattern, const char* name) { return pattern[0] && Glob(pattern, name); }

}  // namespace zol
