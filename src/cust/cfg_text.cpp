#include "cust/cfg_text.h"

#include <cstdint>

#include "platform/sjis/sjis.h"

namespace zol {
namespace {

// One host line (its end removed) as the pieces a line buffer of 256 bytes
// reads: the line end counts as a character of the last piece, so a line of
// exactly 255 characters is followed by an empty piece.
void AddPieces(std::string_view line, bool ended, bool convertible, CfgText* out) {
  std::string whole(line);
  if (ended) whole += '\n';
  for (size_t at = 0; at < whole.size(); at += kCfgPieceLen) {
    std::string piece = whole.substr(at, kCfgPieceLen);
    if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    // The readers work on C strings: whatever follows a NUL is never seen.
    size_t nul = piece.find('\0');
    if (nul != std::string::npos) piece.resize(nul);
    out->lines.push_back({std::move(piece), convertible});
  }
}

// Calls `take(line, ended)` for every line of `file`; a CR before the LF is
// part of the line end.
template <typename Take>
void SplitLines(std::string_view file, Take take) {
  size_t at = 0;
  while (at < file.size()) {
    size_t lf = file.find('\n', at);
    bool ended = lf != std::string_view::npos;
    size_t end = ended ? lf : file.size();
    size_t content_end = (ended && end > at && file[end - 1] == '\r') ? end - 1 : end;
    take(file.substr(at, content_end - at), ended);
    at = ended ? lf + 1 : file.size();
  }
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = uint8_t(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra;
    uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + size_t(extra) >= s.size()) return false;  // cut short at the end
    for (int k = 1; k <= extra; ++k) {
      uint8_t c = uint8_t(s[i + size_t(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += size_t(extra) + 1;
  }
  return true;
}

CfgText DecodeCfgText(std::string_view file) {
  CfgText text;
  if (!IsValidUtf8(file)) {
    SplitLines(file, [&](std::string_view line, bool ended) { AddPieces(line, ended, true, &text); });
    return text;
  }
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (file.substr(0, kBom.size()) == kBom) file.remove_prefix(kBom.size());
  SplitLines(file, [&](std::string_view line, bool ended) {
    std::string sjis;
    bool ok = platform::Utf8ToSjis(line, &sjis);
    AddPieces(sjis, ended, ok, &text);
  });
  return text;
}

}  // namespace zol
