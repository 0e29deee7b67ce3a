/*
 * Shows a file on the terminal or copies it unchanged. TypeFile chooses: when standard output is
 * not a terminal the bytes go through CopyFile; otherwise ReadWhole loads them, DecodeText makes
 * UTF-8 of them, LayoutLines cuts that into screen lines and Page writes these, waiting for a key
 * between pages. DecodeUtf8 serves both the validity check and the layout, so the two agree on
 * what a character is.
 */
#include "launcher/pager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launcher/report.h"
#include "launcher/signals.h"
#include "launcher/terminal_mode.h"
#include "platform/sjis/sjis.h"

namespace launcher {
namespace {

// One UTF-8 character at s[i]: its code point and length; length 0 when the
// bytes are not a valid character.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t* cp) {
  uint8_t b = uint8_t(s[i]);
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  // The lead byte gives the length. 0x80 to 0xC1 give 0: they are continuation bytes or could only
  // begin an overlong two-byte form.
  size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0 || b > 0xF4 || i + len > s.size()) return 0;
  // The mask keeps the lead byte's own bits: for three bytes it is 0x3F >> 2 = 0x0F, so E3 81 82
  // starts as 3 and the loop makes 0x3042 of it.
  char32_t c = b & (0x3F >> (len - 1));
  for (size_t k = 1; k < len; ++k) {
    uint8_t t = uint8_t(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  *cp = c;
  return len;
}


// A pager reads what a person can page through; the rest of a huge file is left.
constexpr size_t kPagerLimit = size_t(64) << 20;

bool ReadWhole(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  ssize_t n;
  // The limit is tested before each read, so the result can pass it by less than one buffer.
  while (out->size() < kPagerLimit && (n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      // An interrupted read is tried again unless a terminating signal has come; then it fails, so
      // that the launcher can end.
      if (errno == EINTR && !PendingTermination()) continue;
      close(fd);
      return false;
    }
    out->append(buf, size_t(n));
  }
  close(fd);
  return true;
}

// Copy the file as it is (output is not a terminal).
int CopyFile(int fd) {
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR && !PendingTermination()) continue;
      return -1;
    }
    WriteAll(std::string(buf, size_t(n)));
  }
  return 0;
}

// q, ESC alone, or CTRL+C (the terminal is raw, so it arrives as a key).
bool IsQuitKey(const std::string& key) { return key == "q" || key == "Q" || key == "\x1b" || key == "\x03"; }

void Page(const std::vector<std::string>& lines) {
  int rows = TerminalRows();
  // One row is kept for the prompt: 24 rows show 23 lines at a time.
  int page = rows > 1 ? rows - 1 : 1;
  size_t at = 0;
  size_t show = size_t(page);
  const std::string prompt = "\x1b[7m-- 続く --  SPACE:次のページ  RETURN:次の行  q/ESC:終了\x1b[0m";
  while (at < lines.size()) {
    std::string chunk;
    for (size_t n = 0; n < show && at < lines.size(); ++n, ++at) chunk += lines[at] + "\r\n";
    WriteAll(chunk);
    // Leaving before the prompt means that a text which fits on one page never waits for a key.
    if (at >= lines.size()) break;
    WriteAll(prompt);
    std::string key;
    for (;;) {
      key = ReadOneKey();
      if (key.empty() || key == " " || key == "\r" || key == "\n" || IsQuitKey(key)) break;
    }
    WriteAll("\r\x1b[2K");
    // An empty key ends the paging like a quit key, so input that yields nothing cannot keep the
    // loop going.
    if (key.empty() || IsQuitKey(key)) return;
    show = (key == " ") ? size_t(page) : 1;
  }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  char32_t cp;
  for (size_t i = 0; i < bytes.size();) {
    size_t len = DecodeUtf8(bytes, i, &cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string DecodeText(std::string_view bytes) {
  // The cut comes before the encoding is judged, so bytes after the mark have no say in it. 1Ah is
  // never part of a longer character in UTF-8 or Shift-JIS, so a plain byte search will do.
  size_t eof = bytes.find('\x1a');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return platform::SjisToUtf8(bytes);
}

int CharColumns(char32_t c) {
  if (c == 0) return 0;
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF) return 0;
  struct Range {
    char32_t lo, hi;
  };
  // Both ends belong to a range. Half-width katakana (0xFF61 to 0xFF9F) fall between two ranges
  // and so take one column.
  static const Range kWide[] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
  };
  for (const Range& r : kWide)
    if (c >= r.lo && c <= r.hi) return 2;
  return 1;
}

std::vector<std::string> LayoutLines(std::string_view text, int columns) {
  // A wide character needs two columns; with fewer it would not fit even on an empty line.
  if (columns < 2) columns = 2;
  std::vector<std::string> lines;
  std::string line;
  int col = 0;
  auto put = [&](const std::string& cell, int width) {
    // A line is wrapped only when the next cell does not fit, so 80 columns of text followed by LF
    // on an 80-column terminal give one screen line and no empty one after it.
    if (col + width > columns) {
      lines.push_back(line);
      line.clear();
      col = 0;
    }
    line += cell;
    col += width;
  };
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(text, i, &cp);
    if (len == 0) {  // cannot happen after DecodeText; shown rather than sent
      put("\xEF\xBF\xBD", 1);
      ++i;
      continue;
    }
    std::string_view bytes = text.substr(i, len);
    i += len;
    if (cp == '\n') {
      lines.push_back(line);
      line.clear();
      col = 0;
    } else if (cp == '\r') {
      if (i < text.size() && text[i] == '\n') continue;  // CR LF
      put("^M", 2);
    } else if (cp == '\t') {
      // From column 10 the next stop is 16, so the width is 6. A tab that would pass the right
      // edge is cut to the columns left; on a full line it becomes one space, which put moves to
      // the next line.
      int width = (col / 8 + 1) * 8 - col;
      if (col + width > columns) width = columns > col ? columns - col : 1;
      put(std::string(size_t(width), ' '), width);
    } else if (cp < 0x20 || cp == 0x7F) {
      // Adding 0x40 gives the letter of the control key: 0x1B becomes "^[".
      put(std::string("^") + char(cp == 0x7F ? '?' : cp + 0x40), 2);
    } else if (cp >= 0x80 && cp < 0xA0) {  // C1 controls act like escapes on some terminals
      put("\xEF\xBF\xBD", 1);
    } else {
      put(std::string(bytes), CharColumns(cp));
    }
  }
  // Text after the last LF still makes a line; a final LF adds no empty one.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

int TypeFile(const std::string& host_path, const std::string& shown_name) {
  if (!isatty(STDOUT_FILENO)) {
    int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || CopyFile(fd) != 0) {
      if (fd >= 0) close(fd);
      Report(shown_name + ": ファイルが読めません。");
      return -1;
    }
    close(fd);
    return 0;
  }
  std::string bytes;
  if (!ReadWhole(host_path, &bytes)) {
    Report(shown_name + ": ファイルが読めません。");
    return -1;
  }
  std::vector<std::string> lines = LayoutLines(DecodeText(bytes), TerminalColumns());
  // Paging needs keys from standard input; when that is not a terminal, the lines go out without
  // stops.
  if (isatty(STDIN_FILENO))
    Page(lines);
  else
    for (const std::string& l : lines) WriteAll(l + "\r\n");
  return 0;
}

}  // namespace launcher
