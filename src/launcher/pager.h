// "type": a file shown page by page in the terminal. The text is taken as
// UTF-8 when it is valid UTF-8 and as Shift-JIS (CP932) otherwise; control
// characters are shown as ^X, never sent to the terminal. SPACE shows the
// next page, RETURN the next line, q or ESC ends. When standard output is not
// a terminal the file's bytes are copied as they are.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// The file's text in UTF-8: as it is when valid UTF-8, else from CP932. A
// DOS end-of-file mark (1Ah) ends the text.
std::string DecodeText(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// Screen lines of `utf8` for a terminal `columns` wide: CR LF and LF end
// lines, tabs go to the next multiple of 8, control characters become ^X,
// long lines wrap at the column limit (a wide character never splits).
std::vector<std::string> LayoutLines(std::string_view utf8, int columns);

// Columns a character takes on the terminal (0, 1 or 2).
int CharColumns(char32_t c);

// Show (or copy) a host file; 0, or -1 when it cannot be read (message given).
int TypeFile(const std::string& host_path, const std::string& shown_name);

}  // namespace launcher
