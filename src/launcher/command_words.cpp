/*
 * Cuts a Shift-JIS command line into words, classifies them and converts them for the host. The
 * scans that look for a backslash, a wildcard or a letter step by SjisCharLen, so the second byte
 * of a double-byte character is not taken for syntax. No state is kept between calls.
 */
#include "launcher/command_words.h"

#include <cctype>

#include "platform/sjis/sjis.h"

namespace launcher {

// A quote toggles grouping without ending the word: copy "A B"C>>X gives copy, A BC (quoted), >>
// and X. "" alone still gives an empty word, because the quote sets in_word. An unclosed quote
// groups up to the end of the line.
std::vector<Word> SplitWords(std::string_view line) {
  std::vector<Word> words;
  Word cur;
  bool in_word = false;
  bool in_quotes = false;
  auto finish = [&] {
    if (in_word) words.push_back(cur);
    cur = Word{};
    in_word = false;
  };
  for (size_t i = 0; i < line.size();) {
    size_t len = platform::SjisCharLen(line, i);
    if (len == 2) {
      cur.text.append(line.substr(i, 2));
      in_word = true;
      i += 2;
      continue;
    }
    char c = line[i];
    if (c == '"') {
      in_quotes = !in_quotes;
      cur.quoted = true;
      in_word = true;
    } else if (!in_quotes && (c == ' ' || c == '\t')) {
      finish();
    } else if (!in_quotes && (c == '|' || c == '<' || c == '>')) {
      finish();
      bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
      words.push_back(Word{append ? std::string(">>") : std::string(1, c), false, true});
      if (append) ++i;
    } else {
      cur.text += c;
      in_word = true;
    }
    ++i;
  }
  finish();
  return words;
}

bool HasOperator(const std::vector<Word>& words) {
  for (const Word& w : words)
    if (w.op) return true;
  return false;
}

std::string HostText(const std::string& sjis) { return platform::SjisToUtf8(sjis); }

bool LooksLikeDosPath(const std::string& s) {
  if (s.find('/') != std::string::npos) return false;  // a host path or a switch
  if (s.size() >= 2 && std::isalpha(uint8_t(s[0])) && s[1] == ':') return true;
  for (size_t i = 0; i < s.size(); i += platform::SjisCharLen(s, i))
    if (s[i] == '\\' && platform::SjisCharLen(s, i) == 1) return true;
  return false;
}

// The quoted flag covers the whole word, so "A"*.C has no wildcard even though its star stood
// outside the quotes.
bool HasWildcard(const Word& w) {
  if (w.quoted) return false;
  for (size_t i = 0; i < w.text.size(); i += platform::SjisCharLen(w.text, i)) {
    if (platform::SjisCharLen(w.text, i) == 2) continue;
    if (w.text[i] == '*' || w.text[i] == '?') return true;
  }
  return false;
}

std::string UpperAscii(const std::string& s) {
  std::string out = s;
  // Trail bytes can have the values of small letters, and toupper on one would turn the character
  // into another.
  for (size_t i = 0; i < out.size(); i += platform::SjisCharLen(out, i))
    if (platform::SjisCharLen(out, i) == 1) out[i] = char(std::toupper(uint8_t(out[i])));
  return out;
}

// Nothing can be escaped inside single quotes, so each ' closes the string, adds \' and opens it
// again: it's becomes 'it'\''s'. Empty text becomes '', which the shell keeps as an argument.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += "'";
  return out;
}

}  // namespace launcher
