// A DOS command line cut into words. The line is Shift-JIS: a trail byte is
// never a separator, a quote or an operator (5Ch, 7Ch, 60h are all trail
// bytes of some characters).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct Word {
  std::string text;       // Shift-JIS, quotes removed
  bool quoted = false;    // some part of it was in double quotes
  bool op = false;        // | < > or >> outside quotes
};

// Split at spaces and tabs; "..." groups (the quotes are dropped); | < > >>
// outside quotes are words of their own even without spaces around them.
std::vector<Word> SplitWords(std::string_view line);
bool HasOperator(const std::vector<Word>& words);

// The word as the host sees it when it is not a path: UTF-8.
std::string HostText(const std::string& sjis);

// A word that names a DOS path (has a drive "X:" in front or a backslash
// that is not a trail byte, and no '/').
bool LooksLikeDosPath(const std::string& sjis);
// '*' or '?' outside quotes.
bool HasWildcard(const Word& w);

// ASCII letters made capitals; both bytes of a double-byte character stay.
std::string UpperAscii(const std::string& sjis);

// Quote for /bin/sh: every byte literal.
std::string ShellQuote(const std::string& text);

}  // namespace launcher
