#include "viewers/help_pages.h"

#include "platform/sjis/sjis.h"

namespace zol {

namespace {

// The end of a Shift-JIS text cut at `length` bytes that holds no half character.
size_t WholeCharacters(std::string_view line, size_t length) {
  size_t i = 0;
  while (i < length) {
    const size_t step = platform::SjisCharLen(line, i);
    if (i + step > length) break;
    i += step;
  }
  return i;
}

}  // namespace

std::vector<std::string> HelpLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    std::string chunk;
    bool ended = false;
    while (at < text.size() && chunk.size() < kHelpReadLimit) {
      // Text mode: CR LF arrives as one LF.
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      const char c = text[at++];
      chunk.push_back(c);
      if (c == '\n') {
        ended = true;
        break;
      }
    }
    // The read's last character goes: the line end, or the byte at the cut
    // of a long line (with the first byte of a character it ends). A last
    // line without a line end is kept whole.
    if (ended) {
      chunk.pop_back();
    } else if (chunk.size() == kHelpReadLimit) {
      chunk.resize(WholeCharacters(chunk, kHelpReadLimit - 1));
    }
    lines.push_back(std::move(chunk));
  }
  return lines;
}

}  // namespace zol
