// A coloured capture (TmuxSession::Capture(true, true)) as cells: the text
// of each terminal column with the colour and reverse state in force there
// (`capture-pane -e` carries them from line to line).
#pragma once
#include <string>
#include <vector>

namespace e2e {

struct ScreenCell {
  std::string text;         // "" for the second column of a full-width character
  int fg = -1;              // 0-7 (SGR 30-37, 90-97, 38;5;n), -1 the default
  bool reverse = false;
  bool background = false;  // a background other than black or the default
  bool Coloured() const { return reverse || background; }
};

// One vector of cells per row.
std::vector<std::vector<ScreenCell>> ScreenCells(const std::string& coloured_capture);

}  // namespace e2e
