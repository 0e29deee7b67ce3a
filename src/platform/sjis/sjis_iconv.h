// The C library's own CP932 conversion through iconv (a descriptor per
// direction, opened on first use and kept): the reference the program's
// tables are checked against; the program itself converts with the tables.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Appends the conversion of `in` to *out. A character iconv refuses becomes
// U+FFFD (to UTF-8) or '?' (to Shift-JIS) and the rest is still converted.
// Returns false when anything was replaced.
enum class IconvDir { kSjisToUtf8, kUtf8ToSjis };
bool IconvConvert(IconvDir dir, std::string_view in, std::string* out);

}  // namespace platform
