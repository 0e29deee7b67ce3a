#include "fileops/rename_pattern.h"

#include <cstring>
#include <string_view>

namespace zol {

char RenamePattern[kRenamePatternBytes];

namespace {

// Split at the first dot; the extension is empty without one.
void Split(std::string_view s, std::string_view* base, std::string_view* ext) {
  const size_t dot = s.find('.');
  *base = s.substr(0, dot);
  *ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
}

void ApplyPart(std::string_view pattern, std::string_view source, size_t limit, char** out) {
  for (size_t i = 0; i < limit && i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*') {
      if (source.size() > i) {
        std::memcpy(*out, source.data() + i, source.size() - i);
        *out += source.size() - i;
      }
      return;
    }
    if (c == '?') {
      if (source.size() > i) *(*out)++ = source[i];
      continue;
    }
    *(*out)++ = c;
  }
}

}  // namespace

void MakeRenamedName(const char* pattern, const char* name, char* out) {
  std::string_view pBase, pExt, sBase, sExt;
  Split(std::string_view(pattern, strnlen(pattern, kRenamePatternBytes - 1)), &pBase, &pExt);
  Split(std::string_view(name, strnlen(name, 12)), &sBase, &sExt);
  // A source part is at most 8 or 3 bytes and the pattern's positions stop
  // there too, so the name fits 8 + 1 + 3 bytes.
  sBase = sBase.substr(0, 8);
  sExt = sExt.substr(0, 3);
  char* p = out;
  ApplyPart(pBase, sBase, 8, &p);
  char* dot = p;
  *p++ = '.';
  ApplyPart(pExt, sExt, 3, &p);
  if (p == dot + 1) p = dot;  // MS-DOS drops a trailing dot
  *p = 0;
}

}  // namespace zol
