/*
 * Shows the help text in a window and pages through it by keyboard. ShowHelp opens the window
 * before it reads the file, so a failed read has to close the window again. HelpLines then splits
 * the text, and a loop acts on a key, waits for the next and leaves on ESC.
 */
#include "viewers/helpviewer.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/keycodes.h"
#include "core/panelstate.h"
#include "platform/dos/dos.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/sjis/sjis.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"
#include "screen/window.h"
#include "viewers/help_pages.h"

namespace zol {

namespace {

using namespace platform::keys;

constexpr uint16_t kHelpRingAttr = 0xA5;
constexpr int16_t kHelpRows = 12;
constexpr int16_t kLastTextColumn = 78;
constexpr int16_t kQuitHintColumn = 69;
constexpr char kHelpFileName[] = "ZOL.HLP";
// A help text larger than this is read only this far.
constexpr uint32_t kHelpReadMax = 1u << 20;

// The file's bytes; false when it cannot be opened.
bool ReadHelpFile(std::string* text) {
  // sizeof kHelpFileName counts the terminator, 8 bytes in all. Nothing is put between the two
  // parts, so programDir must bring its own closing separator.
  char path[kProgramDirSize + sizeof kHelpFileName];
  std::strcpy(path, g_Panel.programDir);
  std::strcat(path, kHelpFileName);
  uint16_t handle;
  if (platform::DosOpen(path, 0, &handle) != 0) return false;
  char chunk[4096];
  uint16_t done = 0;
  // A read error ends the loop just as the end of the file does: what was read so far is still
  // shown.
  while (text->size() < kHelpReadMax && platform::DosRead(handle, chunk, sizeof chunk, &done) == 0 && done > 0)
    text->append(chunk, done);
  platform::DosClose(handle);
  return true;
}

// Page n (from 1) on rows top .. top + 10; false, with nothing changed, when
// it does not exist.
bool ShowPage(const std::vector<std::string>& lines, int n, int16_t top) {
  const size_t first = size_t(n - 1) * kHelpPageLines;
  if (n < 1 || first >= lines.size()) return false;
  for (size_t j = 0; j < size_t(kHelpPageLines) && first + j < lines.size(); ++j) {
    // Blanks from this row to the bottom of the page, so a short page leaves no rows of the one
    // before. Of 25 lines page 3 has 3, and its third pass clears rows top + 2 to top + 10.
    BlankRect(1, int16_t(top + j), kLastTextColumn, int16_t(top + kHelpPageLines - 1));
    PutText(1, int16_t(top + j), lines[first + j].c_str());
  }
  return true;
}

}  // namespace

uint8_t ShowHelp() {
  const int16_t top = int16_t((g_Panel.screenRows - kHelpRows) / 2);
  Window* window = OpenWindow(0, top, 79, int16_t(top + kHelpRows - 1), kHelpRingAttr, kBoxRing);
  if (!window) return kCodeWait;
  PutText(kQuitHintColumn, int16_t(top + kHelpRows - 1), platform::Sj("ESC:終了"));
  std::string text;
  if (!ReadHelpFile(&text)) {
    CloseWindow(window);
    return kCodeWait;
  }
  const std::vector<std::string> lines = HelpLines(text);
  int page = 0;
  // Starting as if Return had been pressed brings up page 1 without a wait. With an empty text
  // page stays 0 and the window stays blank until ESC.
  uint8_t key = kKeyReturn;
  for (;;) {
    switch (key) {
      case kKeyReturn: case kKeyDown: case kKeyRollUp:
        if (ShowPage(lines, page + 1, top)) ++page;
        break;
      case kKeyUp: case kKeyRollDown:
        if (page > 1) ShowPage(lines, --page, top);
        break;
      default:
        break;
    }
    uint16_t shift;
    key = uint8_t(ReadKey(&shift, kKeyWait) >> 8);
    if (key == kKeyEsc) break;
  }
  CloseWindow(window);
  return kCodeWait;
}

}  // namespace zol
