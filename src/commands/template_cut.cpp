// Cutting a template into the pieces that become lines of the command list.
#include <cstring>

#include "commands/command_list.h"
#include "commands/command_list_parts.h"
#include "commands/sjis_text.h"
#include "common/configblock.h"
#include "platform/sjis/sjis.h"

namespace zol {

namespace {

// The macro of a "$g" letter, -1 for a character that names none.
int MacroOfLetter(std::string_view text, size_t at) {
  if (at >= text.size() || platform::SjisCharLen(text, at) != 1) return -1;
  return MacroIndexOfLetter(text[at]);
}

}  // namespace

int16_t CutTemplate(std::string_view text, char* area, std::vector<std::string>* pieces) {
  int macros = 0;
  size_t start = 0;  // of the current piece in `text`
  size_t at = 0;
  auto endPiece = [&](size_t end) { pieces->emplace_back(text.substr(start, end - start)); };
  for (;;) {
    // The sixteenth piece keeps the rest, where separators are unknown tokens.
    if (pieces->size() + 1 >= size_t(kMaxPieces)) break;
    const size_t dollar = text.find('$', at);
    if (dollar == std::string_view::npos || dollar + 1 >= text.size()) break;
    const char token = text[dollar + 1];
    if (token == ';' || token == 't' || token == 'T') {
      endPiece(dollar);
      start = at = dollar + 2;
    } else if (token == 'g' || token == 'G') {
      endPiece(dollar);
      const int macro = MacroOfLetter(text, dollar + 2);
      // A character that names no macro continues with nothing.
      if (macro < 0) return kListBuilt;
      if (macros == kMaxContinuations) return kListTooManyMacros;
      char* slot = area + macros * kMacroTextBytes;
      std::memcpy(slot, Cfg().MacroTable[macro], kMacroTextBytes);
      ++macros;
      text = std::string_view(slot, strnlen(slot, kMacroTextBytes));
      start = at = 0;
    } else if (token == '\'') {
      endPiece(dollar);
      return kListBuilt;
    } else {
      at = dollar + 1 + platform::SjisCharLen(text, dollar + 1);
    }
  }
  endPiece(text.size());
  return kListBuilt;
}

SplitPiece SplitAtTokens(std::string_view piece) {
  SplitPiece out;
  size_t dollar = piece.find('$');
  out.head = std::string(piece.substr(0, dollar));
  if (dollar != std::string_view::npos) DropIncompleteLead(&out.head);
  while (dollar != std::string_view::npos) {
    if (out.tokens.size() == size_t(kMaxTokens)) {
      // From the sixteenth "$" on the piece stays as it is.
      out.tokens.back().text += piece.substr(dollar);
      break;
    }
    PieceToken t;
    size_t after = dollar + 1;
    if (after < piece.size()) {
      const size_t len = platform::SjisCharLen(piece, after);
      t.letter = std::string(piece.substr(after, len));
      after += len;
    }
    dollar = piece.find('$', after);
    t.text = std::string(piece.substr(after, dollar == std::string_view::npos ? std::string_view::npos : dollar - after));
    if (dollar != std::string_view::npos) DropIncompleteLead(&t.text);
    out.tokens.push_back(std::move(t));
  }
  return out;
}

}  // namespace zol
