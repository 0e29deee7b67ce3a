// The screen saver (the default ScrSaver): a dark screen with the product's
// name in a quiet colour, moved to another place every few seconds so that
// nothing burns in. Any key ends it, a held modifier too.
#include <cstdint>
#include <cstring>

#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/memory/machine_state.h"
#include "platform/terminal/terminal.h"
#include "platform/vram/vram.h"

namespace {

constexpr const char kMark[] = "Zolix";
constexpr uint16_t kMarkAttr = 0x21;  // blue, shown
constexpr int kMoveEveryMs = 4000;

// A small generator of our own: the same walk on every run is fine for a saver.
uint32_t Next(uint32_t* state) {
  *state = *state * 1103515245u + 12345u;
  return *state >> 16;
}

void Draw(uint32_t* seed) {
  platform::VramClear();
  int rows = platform::VramRows();
  int len = int(std::strlen(kMark));
  int x = int(Next(seed) % uint32_t(platform::kTextColumns - len));
  int y = int(Next(seed) % uint32_t(rows > 0 ? rows : 1));
  for (int i = 0; i < len; ++i) {
    platform::CellCode(x + i, y) = uint16_t(uint8_t(kMark[i]));
    platform::CellAttr(x + i, y) = kMarkAttr;
  }
}

}  // namespace

int main() {
  // Started by the launcher (it then ends with it, as the file manager
  // does), or on its own.
  if (platform::MachineAttach() == 0) platform::MachineFollowCreator();
  if (platform::TerminalOpen() != 0) return 1;
  platform::ConsoleAttachDisplay(true);
  platform::ConsoleWrite("\x1b[>5h\x1b[>1h");  // no cursor, no function-key line
  platform::KbdInit();
  uint8_t shift = platform::KbdShiftState();
  uint32_t seed = 0x2545F491u;
  Draw(&seed);
  for (;;) {
    if (platform::KbdWait(kMoveEveryMs)) break;
    if (platform::KbdShiftState() != shift) break;
    Draw(&seed);
  }
  while (platform::KbdPeek() != 0) platform::KbdRead();
  platform::VramClear();
  platform::ConsoleWrite("\x1b[>5l");
  platform::TerminalFlush();
  platform::ConsoleAttachDisplay(false);
  platform::TerminalClose();
  return 0;
}
