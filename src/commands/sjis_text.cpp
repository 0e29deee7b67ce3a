/*
 * Searches and trims Shift-JIS text by whole characters, so half of a two-byte character is not
 * mistaken for a single-byte one.
 */
#include "commands/sjis_text.h"

#include "platform/sjis/sjis.h"

namespace zol {

size_t FindSingleByte(std::string_view s, char ch, size_t from) {
  // Walk from the start: only there are the character boundaries known.
  for (size_t i = 0; i < s.size();) {
    const size_t len = platform::SjisCharLen(s, i);
    if (len == 1 && s[i] == ch && i >= from) return i;
    i += len;
  }
  return std::string_view::npos;
}

size_t FindLastSingleByte(std::string_view s, char ch, size_t from) {
  size_t last = std::string_view::npos;
  for (size_t i = FindSingleByte(s, ch, from); i != std::string_view::npos; i = FindSingleByte(s, ch, i + 1)) last = i;
  return last;
}

void DropIncompleteLead(std::string* s) {
  size_t i = 0, last = 0;
  while (i < s->size()) {
    last = i;
    i += platform::SjisCharLen(*s, i);
  }
  // The byte value alone does not decide: in 88 9F the last byte lies in the lead range but is a
  // trail, and `last` is 0, not 1.
  if (!s->empty() && last == s->size() - 1 && platform::IsSjisLead(uint8_t(s->back()))) s->pop_back();
}

bool IsRootText(std::string_view s) { return s == "\\" || (s.size() == 3 && s[1] == ':' && s[2] == '\\'); }

}  // namespace zol
