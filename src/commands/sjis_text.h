// Small Shift-JIS helpers of the expansion: a trail byte 5Ch or 2Eh is never
// taken for a backslash or a dot.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zol {

// Position of the first single-byte `ch` at or after `from`; npos when none.
size_t FindSingleByte(std::string_view s, char ch, size_t from = 0);
// Position of the last single-byte `ch` at or after `from`; npos when none.
size_t FindLastSingleByte(std::string_view s, char ch, size_t from = 0);
// Takes off a lead byte that ends `s` without its trail byte (one whose
// trail would have been a "$"): followed by an expansion it would pair with
// the first byte put there and shift every character after it, so that a
// name's trail byte 7Ch would come out as a "|".
void DropIncompleteLead(std::string* s);
// A drive root as a directory text: "A:\" or "\".
bool IsRootText(std::string_view s);

}  // namespace zol
