// The help text taken apart into the lines the help viewer shows: read as
// text (CR LF and a lone LF both end a line), each line read with a limit of
// 79 characters of which the last, normally the line end, is dropped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zol {

// At most this many bytes of a line are read at once; the one dropped with
// them makes 78 shown.
constexpr size_t kHelpReadLimit = 79;

// The shown lines of a help text. A longer line is split: 78 bytes shown,
// one lost at the cut, the rest on the lines that follow (a double-byte
// character at the cut goes with the lost byte, never shown as half).
std::vector<std::string> HelpLines(std::string_view text);

}  // namespace zol
