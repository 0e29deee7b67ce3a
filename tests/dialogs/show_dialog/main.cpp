// A test program (not part of Zolix) for the end-to-end check of a dialog on
// a real terminal: a line of text under where the dialog opens, the
// same-name question of the catalogue until it is answered, then the answer
// on the top row until one more key ends the program.
#include <cstdio>

#include "common/configblock.h"
#include "dialogs/dialogs.h"
#include "platform/terminal/terminal.h"
#include "screen/screen.h"

int main() {
  using namespace zol;
  if (platform::TerminalOpen() != 0) return 1;
  int16_t columns, rows;
  MeasureScreen(&columns, &rows);
  ShowCursor(0);
  ClearRect(0, 0, 79, int16_t(rows - 1));
  // One full row of digits, which the dialog covers but for its ends.
  for (int16_t x = 0; x < 80; x += 10) PutText(x, 12, "0123456789");

  int16_t result = RunDialog(Dialog(kDlgSameName));
  char line[64];
  std::snprintf(line, sizeof line, "result %d answer %d", result, Dialog(kDlgSameName)->items.groups[0].currentOption);
  PutText(0, 0, line);
  ReadKey(nullptr, kKeyWait);
  platform::TerminalClose();
  return 0;
}
