#include "archiver/archiver.h"

#include <clocale>
#include <string>
#include <vector>

#include "archiver/commands.h"
#include "platform/memory/machine_state.h"

namespace archiver {

int ArchiverMain(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // Started by the launcher the machine is there and the words are DOS
  // paths; from a host shell they are host paths.
  const Places places(platform::MachineAttach() == 0);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandLine cmd;
  std::string error;
  if (!ParseCommandLine(args, &cmd, &error)) {
    Fail(error);
    std::fputs(kUsage, stderr);
    return kExitFailed;
  }
  switch (cmd.command) {
    case 'u':
      return RunUpdate(places, cmd);
    case 'x':
      return RunExtract(places, cmd);
    default:
      return RunList(places, cmd);
  }
}

}  // namespace archiver
