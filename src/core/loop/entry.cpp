#include "core/loop/entry.h"

#include <string>
#include <vector>

#include "core/loop/leave.h"
#include "core/loop/mainloop.h"
#include "core/loop/resume.h"
#include "core/loop/startup.h"
#include "core/panelstate.h"
#include "fileops/drive/criterr.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/hostfile/hostfile.h"
#include "platform/memory/machine_state.h"
#include "platform/sjis/sjis.h"
#include "platform/terminal/terminal.h"

namespace zol {

namespace {

void Refuse() { platform::ConsoleWrite(std::string(platform::Sj("\"zolmain.exe\"は単独で実行できません。")) + "\r\n"); }

// Argument 0 as the system knows it: the DOS path of this executable (on the
// program directory's drive), or what the launcher passed when the file lies
// on no drive.
std::string OwnDosPath(const char* argv0) {
  const std::string self = platform::OwnExecutablePath();
  std::string dos;
  if (!self.empty() && platform::HostToDosPath(self, &dos) == 0) return dos;
  return argv0 ? argv0 : "";
}

}  // namespace

int ZolMain(int argc, char** argv) {
  // Only as the launcher's own child, which ends with it: orphaned, it would
  // keep the user's terminal.
  if (argc < 3 || platform::MachineAttach() != 0 || platform::MachineFollowCreator() != 0) {
    Refuse();
    return 255;
  }
  // It has said why on standard error; the launcher then ends.
  if (platform::TerminalOpen() != 0) return 1;
  std::string self = OwnDosPath(argv[0]);
  std::vector<const char*> args(argv, argv + argc);
  args[0] = self.c_str();

  int result = RunFileManager(argc, args.data());
  platform::TerminalClose();
  if (result == kRunRefused) {
    Refuse();
    return 255;
  }
  return 0;
}

int RunFileManager(int argc, const char* const* argv) {
  g_CritErrHandler = CritErrHandler;
  int started = StartUp(argc, argv);
  if (started == kStartUpNoLauncher) return kRunRefused;
  uint8_t quitChoice = kQuitYes;  // what a failed start-up leaves with
  if (started == kStartUpReady) {
    ChangeToStartArgument(argc, argv);
    // A hand-over has already left the screen to the launcher.
    if (MainLoop(TakeLoopFromLauncher()) == LoopEnd::HandedOver) return kRunHandedOver;
    quitChoice = g_Loop.quitChoice;
  }
  LeaveForLauncher(quitChoice == kQuitStay);
  // After the screen is put back, so that the message stays readable.
  if (started == kStartUpNoMemory) platform::ConsoleWrite(std::string(platform::Sj("メモリが足りません。")) + "\r\n");
  return kRunQuit;
}

}  // namespace zol
