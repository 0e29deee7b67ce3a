// The path line's names: the host's long names where they say more than the
// 8.3 names the panel works with.
#pragma once
#include <cstddef>
#include <string>

namespace zol {

// The current directory and, after a backslash, its file `file` (the 8.3
// name as the list has it; null for none). The 8.3 names are in lower case,
// as the path line always has them (the file's only with `lowerFile`); a
// long name stays as the host has it. Cut from the left, never through a
// character, to at most `width` bytes, so that its end stays.
std::string PathLineNames(const char* file, bool lowerFile, size_t width);

// The host's long name of node path `dosPath`'s last component (a DOS path),
// or "" where the 8.3 name is all there is.
std::string LongNameOf(const char* dosPath);

}  // namespace zol
