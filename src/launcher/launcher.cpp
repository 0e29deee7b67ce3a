#include "launcher/launcher.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/command_runner.h"
#include "launcher/dos_paths.h"
#include "launcher/launcher_block.h"
#include "launcher/machine_setup.h"
#include "launcher/options.h"
#include "launcher/program_lookup.h"
#include "launcher/report.h"
#include "launcher/signals.h"
#include "launcher/size_wait.h"
#include "launcher/spawn.h"
#include "launcher/start_place.h"
#include "launcher/terminal_mode.h"
#include "launcher/user_copy_start.h"
#include "platform/dos/dos.h"
#include "platform/hostfile/hostfile.h"
#include "platform/sjis/sjis.h"

namespace launcher {
namespace {

constexpr int kZolmainRefused = 255;  // "cannot be run by itself"

bool Enter(const std::string& dir) { return chdir(dir.c_str()) == 0; }

// What stands between the user and the place asked for is said before the
// screen is taken over, and waited on where someone can read it.
void ShowWarnings(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  std::fflush(stdout);
  for (const std::string& w : warnings) std::fprintf(stderr, "zol: warning: %s\n", w.c_str());
  WaitForKey("Press a key to start.");
}

// Why the loop ended.
enum class Outcome { kQuit, kFailed, kTerminated };

class Launcher {
 public:
  Launcher(const LauncherOptions& options, const LauncherSettings& settings, std::string program_dir)
      : options_(options), settings_(settings), program_dir_(std::move(program_dir)) {}

  int Run();

 private:
  Outcome Loop();
  bool StartZolmain(bool restart, int* status);
  // What the file manager's quit does: back to its start directory.
  void ReturnToStartDir();
  int Finish(Outcome outcome);

  const LauncherOptions& options_;
  const LauncherSettings& settings_;
  std::string program_dir_;
  std::string zolmain_;
  std::string zolmain_dos_;
  std::vector<std::string> zolmain_args_;  // the start place as a Shift-JIS DOS path
  LauncherBlockStore block_;
};

int Launcher::Run() {
  zolmain_ = program_dir_ + "/ZOLMAIN.EXE";
  if (!IsExecutableFile(zolmain_)) {
    Report(zolmain_ + " が見つかりません。");
    return 1;
  }
  std::string error;
  if (SetUpMachine(program_dir_, options_.drives, &error) != 0) {
    Report(error);
    return 1;
  }
  CheckWorkDirectories();
  SetListFileDirectory();
  zolmain_dos_ = ProgramDirDosPath(program_dir_, "ZOLMAIN.EXE");
  std::vector<std::string> warnings;
  MissingDriveWarnings(&warnings);
  zolmain_args_ = StartArguments(options_.zolmain_args, &warnings);
  if (zolmain_args_.empty()) StartDirectoryWarning(&warnings);
  ShowWarnings(warnings);
  uint16_t pages = options_.no_ems ? 0 : settings_.EMMpages;
  if (block_.Allocate(pages) != 0 && block_.Allocate(0) != 0) {
    Report("LauncherBlock を確保できません。");
    return 1;
  }
  SaveTerminalMode();
  InstallSignals();
  return Finish(Loop());
}

bool Launcher::StartZolmain(bool restart, int* status) {
  std::vector<std::string> argv = {zolmain_dos_, block_.HandleArgument(restart),
                                   std::to_string(block_.far_address())};
  // The start directory is the first start's: a restart resumes where the
  // user was, which ZOLMAIN would leave again for the argument.
  if (!restart) argv.insert(argv.end(), zolmain_args_.begin(), zolmain_args_.end());
  // A run that ends without a word of its own must not repeat the last
  // request. A block that cannot be reached (its EMS handle has gone) is
  // not handed to ZOLMAIN.EXE at all.
  if (!block_.WriteRequest(zol::kRequestQuit)) {
    Report("LauncherBlock が読めません。");
    return false;
  }
  // ZOLMAIN.EXE works on DOS paths; its host directory is only kept tidy.
  std::string host;
  if (CurrentHostDir(&host) != 0 || !Enter(host)) Enter("/");
  ProgramRun run = RunProgram(zolmain_, argv, true);
  RestoreTerminalMode();
  if (!run.started) {
    Report(zolmain_ + " を起動できません (" + std::strerror(run.error) + ")。");
    return false;
  }
  *status = run.status;
  return true;
}

void Launcher::ReturnToStartDir() {
  std::string dir;
  if (!block_.ReadStartDir(&dir) || dir.size() < 2 || dir[1] != ':') return;
  if (platform::DosSetCurrentDrive((dir[0] & 0xDF) - 'A') == 0) platform::DosChangeDir(dir.c_str());
}

Outcome Launcher::Loop() {
  RunnerContext ctx{program_dir_};
  uint16_t list_offset = zol::LauncherCommandListOff(settings_.TextBackup);
  for (bool restart = false;; restart = true) {
    int status = 0;
    if (restart && !WaitForTerminalSize()) {
      ReturnToStartDir();
      return Outcome::kQuit;
    }
    if (!StartZolmain(restart, &status)) return Outcome::kFailed;
    if (PendingTermination()) return Outcome::kTerminated;
    if (WIFSIGNALED(status)) {
      ResetTerminalAfterCrash();
      Report("ZOLMAIN.EXE が異常終了しました (" + DescribeStatus(status) + ")。");
      return Outcome::kFailed;
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kZolmainRefused) {
      Report("ZOLMAIN.EXE が起動を拒みました (exit code 255)。");
      return Outcome::kFailed;
    }
    if (code != 0) {
      ResetTerminalAfterCrash();
      Report("ZOLMAIN.EXE がエラーで終了しました (" + DescribeStatus(status) + ")。");
      return Outcome::kFailed;
    }
    int16_t request = 0;
    if (!block_.ReadRequest(&request)) {
      Report("LauncherBlock が読めません。");
      return Outcome::kFailed;
    }
    switch (request) {
      case zol::kRequestQuit:
        return Outcome::kQuit;
      case zol::kRequestRunList:
      case zol::kRequestRunListView:
        RunCommandList(block_.ReadCommandList(list_offset), ctx);
        if (request == zol::kRequestRunList && !PendingTermination()) WaitForKey("何かキーを押してください。");
        break;
      case zol::kRequestShell:
        RunInteractiveShell();
        break;
      default:
        Report("ZOLMAIN.EXE の要求 " + std::to_string(request) + " は分かりません。");
        return Outcome::kFailed;
    }
    if (PendingTermination()) return Outcome::kTerminated;
  }
}

int Launcher::Finish(Outcome outcome) {
  if (outcome == Outcome::kQuit) {
    std::string file = options_.lastdir;
    if (file.empty())
      if (const char* env = std::getenv("ZOL_LASTDIR")) file = env;
    if (!file.empty()) {
      int e = WriteLastDir(file);
      if (e == EPERM) Report(file + ": 自分の普通のファイルではないので、最後のディレクトリを書きません。");
      else if (e != 0) Report(file + ": 最後のディレクトリを書けません (" + std::strerror(e) + ")。");
    }
  }
  block_.Free();
  if (outcome == Outcome::kTerminated) {
    ResetTerminalAfterCrash();
    return 128 + PendingTermination();
  }
  RestoreTerminalMode();
  return outcome == Outcome::kQuit ? 0 : 1;
}

}  // namespace

int LauncherMain(int argc, char** argv, const LauncherSettings& settings) {
  // The character set, and the language of the host's error texts: the
  // other categories are never used here, and each would map its locale data.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  const std::string self = platform::OwnExecutablePath();
  StartUserCopy(self, argv);
  LauncherOptions options;
  std::string error;
  if (ParseOptions(argc, argv, &options, &error) != 0) {
    std::fprintf(stderr, "zol: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options.help) {
    std::fputs(HelpText(), stdout);
    return 0;
  }
  SetReportBell(settings.BeepFlg != 0);
  std::string program_dir = OwnProgramDir(self);
  if (program_dir.empty()) {
    Report("cannot find the program directory (/proc/self/exe)");
    return 1;
  }
  Launcher launcher(options, settings, program_dir);
  return launcher.Run();
}

}  // namespace launcher
