/*
 * Prepares the DOS machine for a run: memory, drive table, current directory and the place for
 * list files. SetUpMachine comes first, as the other steps rely on its drives. Its errors go back
 * to the caller as text, while the two directory steps after it only report a problem and let the
 * start go on. WriteLastDir belongs to the end of a run and saves where the user was.
 */
#include "launcher/machine_setup.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "launcher/dos_paths.h"
#include "launcher/report.h"
#include "platform/dos/dos.h"
#include "platform/emm/private_dir.h"
#include "platform/memory/machine_state.h"
#include "platform/workfiles/safe_files.h"

namespace launcher {
namespace {

std::string g_start_without_dos_path;

// Make the launcher's working directory the current drive and directory.
void EnterStartDirectory() {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return;
  std::string dos;
  if (platform::HostToDosPath(cwd, &dos) != 0 || dos.size() < 2) {
    // Kept for StartDirectoryWithoutDosPath; the current drive and directory stay as they were.
    g_start_without_dos_path = cwd;
    return;
  }
  // "C:\SRC" gives drive 2. The drive is switched before the directory, and a failure leaves the
  // directory alone.
  int drive = dos[0] - 'A';
  if (platform::DosSetCurrentDrive(drive) != 0) return;
  platform::DosChangeDir(dos.c_str());
}

}  // namespace

const std::string& StartDirectoryWithoutDosPath() { return g_start_without_dos_path; }

// "/opt/zol/ZOL" gives "/opt/zol" and "/ZOL" gives "/"; without a slash the result is empty, which
// LauncherMain treats as an error.
std::string OwnProgramDir(const std::string& self) {
  size_t slash = self.find_last_of('/');
  return slash == std::string::npos ? "" : self.substr(0, slash == 0 ? 1 : slash);
}

int SetUpMachine(const std::string& program_dir, const std::vector<std::string>& drive_options,
                 std::string* error) {
  if (platform::MachineCreate() != 0) {
    *error = std::string("cannot create the machine state: ") + std::strerror(errno);
    return -1;
  }
  platform::DriveConfigs drives;
  // Defaults, ZOL_DRIVES and the options go into the same table in this order. It is installed
  // only after every text has parsed, so a bad one stops the start before that.
  platform::DosDefaultDrives(&drives, program_dir);
  std::string why;
  if (const char* env = std::getenv("ZOL_DRIVES")) {
    if (platform::DosParseDrives(env, &drives, &why) != 0) {
      *error = "ZOL_DRIVES: " + why;
      return -1;
    }
  }
  for (const std::string& text : drive_options) {
    if (platform::DosParseDrives(text, &drives, &why) != 0) {
      *error = "--drives: " + why;
      return -1;
    }
  }
  if (platform::DosInstallDrives(drives, &why) != 0) {
    *error = "drive table: " + why;
    return -1;
  }
  EnterStartDirectory();
  return 0;
}

void CheckWorkDirectories() {
  std::string dir;
  int e = platform::DosCheckTreeCache(&dir);
  if (e == EPERM) {
    Report(dir + ": 自分専用でないディレクトリなので、ツリーファイルを保存しません。");
  } else if (e != 0) {
    Report((dir.empty() ? std::string("ホームディレクトリがない") : dir + ": " + std::strerror(e)) +
           "ので、ツリーファイルを保存しません。");
  }
}

void SetListFileDirectory() {
  // A ZOL already in the environment is left as it is.
  if (std::getenv("ZOL")) return;
  std::string dir = platform::PrivateDirectory();
  if (dir.empty()) {
    Report("自分専用の作業ディレクトリ ($XDG_RUNTIME_DIR/zol, /tmp/zol-" + std::to_string(geteuid()) +
           ") を使えません。");
    return;
  }
  if (!platform::HostPathOnADrive(dir)) {
    // No drive shows it: give it the last free letter.
    platform::DriveConfigs drives;
    platform::DosGetDrives(&drives);
    // Goes down from the last letter and stops at C (2), so A and B are not taken. If a mapping
    // fails, the next lower free letter is tried.
    for (int d = platform::kDriveCount - 1; d >= 2; --d) {
      if (drives[d].present) continue;
      platform::DriveConfig c;
      c.present = true;
      c.host_root = dir;
      if (platform::DosMapDrive(d, c) == 0) break;
    }
    if (!platform::HostPathOnADrive(dir)) return;
  }
  // Reached only when some drive shows the directory; programs started later inherit the variable.
  setenv("ZOL", dir.c_str(), 1);
}

int WriteLastDir(const std::string& file) {
  std::string host;
  // CurrentHostDir returns a DOS error code, which the caller's strerror would misread, so an
  // errno value stands in for it.
  if (CurrentHostDir(&host) != 0) return EINVAL;
  int fd = platform::OpenOwnedFileForWriting(file);
  if (fd < 0) return errno;
  bool ok = ftruncate(fd, 0) == 0 && write(fd, host.data(), host.size()) == ssize_t(host.size());
  int e = ok ? 0 : errno;
  // A write error can surface only at close, but an earlier error takes precedence.
  if (close(fd) != 0 && e == 0) e = errno;
  return e;
}

}  // namespace launcher
