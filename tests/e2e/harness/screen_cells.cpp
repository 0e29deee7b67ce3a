/*
 * Turns a screen capture with colour sequences into rows of cells, one for each terminal column.
 * ScreenCells splits the text at newlines, ParseRow decodes the characters of a row, and ApplySgr
 * updates the pen that the following cells copy.
 */
#include "screen_cells.h"

#include <cstdlib>

namespace e2e {
namespace {

// Terminal columns a UTF-8 character takes: the CJK and full-width ranges take two.
int Columns(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                 (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                 (c >= 0xFFE0 && c <= 0xFFE6)
             ? 2
             : 1;
}

// No parameters mean 0, a reset. An empty parameter also counts as 0, even after a closing
// semicolon.
void ApplySgr(const std::string& params_text, ScreenCell* pen) {
  std::string params = params_text.empty() ? "0" : params_text;
  std::vector<int> ps;
  for (size_t p = 0; p <= params.size();) {
    size_t q = params.find(';', p);
    if (q == std::string::npos) q = params.size();
    ps.push_back(std::atoi(params.substr(p, q - p).c_str()));
    p = q + 1;
  }
  for (size_t k = 0; k < ps.size(); ++k) {
    int v = ps[k];
    // Form 5 has one number behind it, otherwise three colour parts are assumed; they must be
    // skipped or they would be taken for attributes. "38;5;12;7" sets fg to 12 % 8 = 4, skips two
    // and then turns reverse on.
    bool indexed = k + 1 < ps.size() && ps[k + 1] == 5;
    if (v == 0) *pen = ScreenCell{};
    else if (v == 7) pen->reverse = true;
    else if (v == 27) pen->reverse = false;
    else if (v >= 30 && v <= 37) pen->fg = v - 30;
    else if (v >= 90 && v <= 97) pen->fg = v - 90;
    else if (v == 39) pen->fg = -1;
    else if ((v >= 41 && v <= 47) || (v >= 100 && v <= 107)) pen->background = true;
    else if (v == 40 || v == 49) pen->background = false;
    else if (v == 38 || v == 48) {
      if (v == 38 && indexed && k + 2 < ps.size()) pen->fg = ps[k + 2] % 8;
      if (v == 48) pen->background = true;
      k += indexed ? 2 : 4;
    }
  }
}

std::vector<ScreenCell> ParseRow(const std::string& line, ScreenCell* pen) {
  std::vector<ScreenCell> cells;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      // Sequences other than "m" are skipped without a cell. One that is cut off ends the row.
      size_t end = line.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), pen);
      i = end + 1;
      continue;
    }
    unsigned char b = static_cast<unsigned char>(line[i]);
    // The lead byte gives the length. E3 81 82 makes 3, then C1h, then 3042h, which takes two
    // columns.
    size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len && i + k < line.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    ScreenCell cell = *pen;
    cell.text = line.substr(i, len);
    cells.push_back(cell);
    if (Columns(c) == 2) {
      // The second column gets an empty text with the same colours, so a cell's index stays its
      // column.
      cell.text.clear();
      cells.push_back(cell);
    }
    i += len;
  }
  return cells;
}

}  // namespace

std::vector<std::vector<ScreenCell>> ScreenCells(const std::string& capture) {
  std::vector<std::vector<ScreenCell>> rows;
  // One pen for all rows, as a colour holds across a newline until it is changed.
  ScreenCell pen;
  for (size_t start = 0; start < capture.size();) {
    size_t end = capture.find('\n', start);
    if (end == std::string::npos) end = capture.size();
    rows.push_back(ParseRow(capture.substr(start, end - start), &pen));
    start = end + 1;
  }
  return rows;
}

}  // namespace e2e
