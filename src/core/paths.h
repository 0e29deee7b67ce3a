// Path texts of the panel: the current path, the program directory and the
// place of the list file. All Shift-JIS; a trail byte 5Ch is never taken for
// a backslash.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zol {

// The current directory of the current drive as a full path "X:\DIR" into
// out (kPathSize bytes). A path that would not fit in 64 bytes with its NUL
// is replaced by the root of the drive. 0, or the MS-DOS error of the read (out then the root).
int ReadCurrentPath(char* out);

// True when the last character of the text is a backslash.
bool EndsWithBackslash(std::string_view sjis);

// The list file path for directory `dir`: dir, a backslash when the directory
// text is longer than three characters and does not already end in one, then
// "__TEMP__.ZOL". False (out empty) when the path does not fit in size bytes.
bool MakeListFilePath(std::string_view dir, char* out, size_t size);

// The directory of the list file: ZOL, else TMP, else TEMP (as DOS paths; an
// empty value counts as unset), else `startDir` (at most 64 bytes), which
// *fromStartDir then tells. A variable holding a host path is chosen when
// that path lies on a drive; its DOS path is then left to be made (*host
// holds the host path, the result is "").
std::string ListFileDirectory(const char* startDir, bool* fromStartDir, std::string* host);

// The directory part of argument 0 (the path of ZOLMAIN.EXE): up to its last
// backslash, or up to the drive's colon when it has none. False when it does
// not fit in size bytes.
bool ProgramDirectory(std::string_view argv0, char* out, size_t size);

}  // namespace zol
