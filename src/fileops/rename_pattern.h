// Rencpy's names: the pattern typed for it (an 8.3 name that may hold "*"
// and "?") applied to each source name.
#pragma once

namespace zol {

constexpr int kRenamePatternBytes = 13;  // 12 bytes and a NUL

// What was typed last; kept until the next Rencpy.
extern char RenamePattern[kRenamePatternBytes];

// The destination name made from `pattern` for the source `name`: name part
// and extension each built position by position ("*" takes the rest of the
// source's part, "?" its byte at that position, anything else itself); a
// result without extension has no dot. out holds at least 13 bytes.
void MakeRenamedName(const char* pattern, const char* name, char* out);

}  // namespace zol
