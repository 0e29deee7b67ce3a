// Wildcards of the search over host names: a plain glob ('*' any run, '?'
// one character), ASCII case aside.
#include <cstring>

#include "fileops/find_files.h"
#include "platform/sjis/sjis.h"

namespace zol {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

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

bool PatternMatchesLong(const char* pattern, const char* name) { return pattern[0] && Glob(pattern, name); }

}  // namespace zol
