// One expansion of a template: the parameters asked so far, whether the list
// file is needed, and the command list as it grows.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command_list.h"
#include "commands/command_list_parts.h"

namespace zol {

class Expansion {
 public:
  // `used` bytes of the block come before the list; `limit` is the most the
  // block may hold up to the list's final NUL.
  Expansion(int16_t pane, int16_t row, std::string startDir, uint32_t used, uint32_t limit);

  // The lines of one piece appended to the list. A BuildCommandList result.
  int16_t Piece(std::string_view piece);
  // One finished line appended; kListTooLarge (message shown) when the list
  // with it and its final NUL would pass the limit.
  int16_t AddLine(const std::string& line);
  // The empty line that ends the list, once it is whole.
  std::string Finish() const { return list_ + '\0'; }

  bool usedListFile() const { return usedListFile_; }
  // The no-marks message; kListAbandoned.
  static int16_t NoMarksMessage();

 private:
  int16_t Token(const PieceToken& token, int16_t n, std::string* line, bool* perFile, bool* end);
  int16_t MarkedFile(int16_t n, std::string* line);
  int16_t Parameter(int k, const std::string& prompt, std::string* line);

  int16_t pane_, row_;
  std::string startDir_;
  uint32_t used_, limit_;
  std::string list_;
  bool asked_[kParameterCount];
  bool usedListFile_ = false;
};

}  // namespace zol
