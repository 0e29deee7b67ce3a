#include "panel/pathline.h"

#include <cstring>

#include "core/panelstate.h"
#include "panel/textformat.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

constexpr char kCutMark[] = "...";
constexpr size_t kFieldWidth = kPathLineLast - kPathLineFirst + 1;

// The offset from which the end of `text` fits after the cut mark, on a
// character boundary (never the trail byte of a double-byte character).
size_t CutOffset(const char* text, size_t len) {
  const size_t want = len - (kFieldWidth - (sizeof kCutMark - 1));
  size_t at = 0;
  while (at < want) at += (platform::IsSjisLeadStrict(uint8_t(text[at])) && at + 1 < len) ? 2 : 1;
  return at;
}

}  // namespace

void ShowPathLine(const char* text) {
  BlankRect(kPathLineFirst, 1, kPathLineLast + 1, 1);
  const size_t len = std::strlen(text);
  if (len <= kFieldWidth) {
    PutText(kPathLineFirst, 1, text);
    return;
  }
  PutText(kPathLineFirst, 1, kCutMark);
  PutText(int16_t(kPathLineFirst + sizeof kCutMark - 1), 1, text + CutOffset(text, len));
}

void ComposePathLine(const char* tail, char* out) {
  const size_t pathLen = strnlen(g_Panel.currentPath, kPathSize - 1);
  std::memcpy(out, g_Panel.currentPath, pathLen);
  out[pathLen] = 0;
  LowerAsciiSjis(out);
  if (!tail || !tail[0]) return;
  size_t len = pathLen;
  // A drive root ("X:\") ends in its backslash already; a longer path's last
  // byte may be the trail byte 5Ch of a double-byte character, so the length
  // tells, not that byte.
  if (len > 3) out[len++] = '\\';
  const size_t tailLen = strnlen(tail, kPathLineSize - 1 - len);
  std::memcpy(out + len, tail, tailLen);
  out[len + tailLen] = 0;
}

}  // namespace zol
