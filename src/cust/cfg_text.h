// ZOL.CFG as the readers see it: Shift-JIS lines without their line ends,
// cut into the 255-byte pieces a 256-byte line buffer takes. A file that is
// valid UTF-8 throughout (what editors on Linux write) is converted to
// Shift-JIS first, so that every limit counts Shift-JIS bytes; any other file
// is taken as Shift-JIS. LF and CR LF both end lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zol {

constexpr size_t kCfgPieceLen = 255;

struct CfgLine {
  std::string text;         // Shift-JIS, up to its first NUL
  bool convertible = true;  // false: the UTF-8 line held a character CP932 lacks
};

struct CfgText {
  std::vector<CfgLine> lines;
};

bool IsValidUtf8(std::string_view bytes);
CfgText DecodeCfgText(std::string_view file);

}  // namespace zol
