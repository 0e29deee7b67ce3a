// The pieces of BuildCommandList, shared by its files and by HandOver.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zol {

struct LauncherBlock;

// Bytes of one macro text as the settings hold it, and the work area of
// the macro texts a template reaches through "$g" (40 paragraphs).
constexpr int kMacroTextBytes = 64;
constexpr uint16_t kMacroAreaParagraphs = kMaxContinuations * kMacroTextBytes / 16;

// Cuts the template into at most kMaxPieces pieces at "$;", "$t" and "$T",
// continues in a macro's text (copied into `area`, kMaxContinuations texts
// of kMacroTextBytes) at "$g" with its letter, and stops at "$'".
// kListBuilt, or kListTooManyMacros.
int16_t CutTemplate(std::string_view text, char* area, std::vector<std::string>* pieces);

// A piece split at its "$": the text before the first one, then up to
// kMaxTokens tokens, each its letter (one character, empty for a "$" at the
// very end) and the text that follows it.
struct PieceToken {
  std::string letter;
  std::string text;
};
struct SplitPiece {
  std::string head;
  std::vector<PieceToken> tokens;
};
SplitPiece SplitAtTokens(std::string_view piece);

// The whole expansion into `list` (the lines, each ended by a NUL, and the
// empty line that ends the list), with the list file written when the
// template asked for it. A BuildCommandList result.
int16_t ExpandCommandList(int16_t pane, int16_t row, const std::vector<std::string>& trailing, std::string* list);

// Writes the list at its place in the block (every launcher page mapped).
void StoreCommandList(LauncherBlock* lb, const std::string& list);

// The list file: one line (CR LF) per marked file in MarkList order, its
// directory by ResolveMarkDir. 0; -1 when it cannot be written whole (what
// was written is deleted again) or a disk error was answered with abort.
int16_t WriteListFile(const char* path);

}  // namespace zol
