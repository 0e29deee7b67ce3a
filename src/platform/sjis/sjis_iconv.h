// One iconv descriptor per direction, opened on first use and kept.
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
