// DOS wildcard matching on the FCB form: name and extension are separate
// fields, and '?' matches any byte, the padding at the end of a field too.
#pragma once

namespace platform::dosimpl {

inline bool FcbMatch(const char pattern[11], const char name[11]) {
  for (int i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

}  // namespace platform::dosimpl
