// BuildCommandList: the command line of the hand-over (a template with $
// tokens) expanded into the command list of the LauncherBlock, one finished
// command per line, a line repeated for every marked file when it names the
// current marked file, and the list file __TEMP__.ZOL with the marked files
// when the template asks for it ("$@").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zol {

struct MarkPathRecord;

// BuildCommandList results.
constexpr int16_t kListBuilt = 0;
constexpr int16_t kListAbandoned = -1;      // a message said why, or ESC in a parameter dialog, or a disk error aborted
constexpr int16_t kListTooLarge = -2;       // the list does not fit (message), or no memory for the macro texts
constexpr int16_t kListTooManyMacros = -3;  // more than kMaxContinuations "$g"

constexpr int kMaxPieces = 16;
constexpr int kMaxTokens = 15;
constexpr int kMaxLineChars = 125;
constexpr int kMaxContinuations = 10;
constexpr int kParameterCount = 3;

// Expands CommandLine() for the pane (0 tree, 1 files) and its cursor row
// into the LauncherBlock, then `trailing` as further lines (the return of an
// unpack), every byte held to the block's limit. The template is read, not
// changed.
int16_t BuildCommandList(int16_t pane, int16_t row, const std::vector<std::string>& trailing = {});

// Bytes of the LauncherBlock the command list may use, from the start of
// the block to its last NUL: 16384 for every EMS page of the launcher (the
// frame's four at the most), 16384 without EMS.
uint32_t CommandListLimit();

// Appends the directory of a marked file to `dest`: with `optimize` 0 the
// recorded full path, otherwise the shorter of the path relative to the
// current directory of its drive (with the drive in front when that is not
// the panel's drive) and the absolute one. It ends with a backslash unless
// it comes out empty or as a bare drive ("B:"). 0, or -1 when a disk error
// was answered with abort.
int16_t ResolveMarkDir(int16_t optimize, const MarkPathRecord& entry, std::string* dest);

}  // namespace zol
