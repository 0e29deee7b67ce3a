// One run of a program that keeps the command history, as ZOLMAIN does under
// the launcher: a launcher handle of its own (allocated and freed around the
// run, as each launcher run does), the history page found by its name or
// created, the command line's history printed one entry a line, and the
// argument, if any, stored as the newest line.
#include <cstdio>

#include "dialogs/dialogs.h"
#include "ems/ems.h"
#include "platform/emm/emm.h"
#include "platform/memory/memory.h"

int main(int argc, char** argv) {
  using namespace zol;
  int16_t launcher = EmsAllocate(1);
  if (launcher < 0) return 2;
  EmsState st{uint16_t(launcher), 1, 0, 0, platform::FarAddr(platform::kEmsFrameSeg + 0x0C00, 0)};
  if (EmsStartUp(&st) != 0 || st.historyHandle < 0) return 3;
  BindHistoryPage(&st);

  InputField* command = Dialog(kDlgCommand)->items.input;
  HistoryCount(command);
  char text[kCommandLineBytes];
  for (int n = 0; n < command->historyCount; ++n) {
    if (HistoryGet(command, text, n) != 0) return 4;
    std::printf("%s\n", text);
  }
  if (argc > 1 && HistoryAdd(command, argv[1]) != 0) return 5;
  platform::EmmFree(uint16_t(launcher));
  return 0;
}
