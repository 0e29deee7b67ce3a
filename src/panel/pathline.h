// The path line in the top edge of the pane boxes: the current path and,
// after a backslash, what goes with it (the cursor file's name while the
// file pane has the focus, or the file pattern). The free-space figure at
// column 56 is never covered: a text too long for its field loses its
// beginning, so that the current directory and the cursor file stay seen.
#pragma once
#include <cstddef>

namespace zol {

// First and last column of the path line's field.
constexpr int kPathLineFirst = 1;
constexpr int kPathLineLast = 54;
// Enough for a path, a backslash and a name, with room to spare.
constexpr size_t kPathLineSize = 96;

// Writes `text` (Shift-JIS) into the field, blanking the rest of it; a text
// longer than the field is shown as "..." and its end, cut between
// characters.
void ShowPathLine(const char* text);

// The current path in lower case, then, when `tail` is not empty, a
// backslash (unless the path already ends in one, at a drive root) and
// `tail` as given. `out` holds kPathLineSize bytes.
void ComposePathLine(const char* tail, char* out);

}  // namespace zol
