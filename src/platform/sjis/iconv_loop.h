// The conversion loop over an iconv descriptor that never stops at a bad
// character: the Shift-JIS <-> UTF-8 converters and the console's
// conversion to the host's encoding share it.
#pragma once
#include <iconv.h>

#include <string>
#include <string_view>

namespace platform {

// Bytes the refused character at in[pos] takes, so that the rest of the
// text is still converted after it (at least 1).
using RefusedLength = size_t (*)(std::string_view in, size_t pos);

// Appends the conversion of `in` through `cd` to *out: from the initial
// shift state, and back to it at the end. A character `cd` refuses (or one
// cut off at the end) becomes `replacement` and `skip` steps over it.
// Returns false when anything was replaced.
bool IconvAppend(iconv_t cd, std::string_view in, const char* replacement, RefusedLength skip, std::string* out);

}  // namespace platform
