/*
 * Turns the user's start words into DOS paths and collects warnings about places and drives that
 * cannot be used. A word is checked either as a DOS path, against the drive table and the
 * directory's attributes, or as a host path, which is resolved and then mapped to a drive. Both
 * checks hand back a reason on failure, which becomes a warning while the loop goes on with the
 * next word. Warnings are only appended, so one list can be passed through these functions in
 * turn.
 */
#include "launcher/start_place.h"

#include <sys/stat.h>

#include <cstdlib>

#include "launcher/machine_setup.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace launcher {
namespace {

constexpr char kStartingHere[] = " (starting in the current directory)";

// The second byte alone decides: "C:\WORK" is a DOS path, "./C:" a host path. "1:" passes here too
// and is refused by the letter check in CheckDosPlace.
bool IsDosForm(const std::string& word) { return word.size() >= 2 && word[1] == ':'; }

bool IsHostDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "X:\DIR" (Shift-JIS) on a mapped drive and a directory there; else why not.
bool CheckDosPlace(const std::string& sjis, const std::string& shown, std::string* why) {
  // Clearing bit 20h turns 'c' (63h) into 'C' (43h). The range test below must stay ahead of the
  // table lookup, which uses the letter as its index.
  const char letter = char(sjis[0] & 0xDF);
  platform::DriveConfigs drives;
  if (letter < 'A' || letter > 'Z' || platform::DosGetDrives(&drives) != 0 || !drives[letter - 'A'].present) {
    *why = std::string("drive ") + letter + ": is not mapped";
    return false;
  }
  const std::string rest = sjis.substr(2);
  if (rest.empty() || rest == "\\") return true;  // the root: the drive's own warning covers it
  uint8_t attr = 0;
  if (platform::DosGetAttributes(sjis.c_str(), &attr) != 0 || !(attr & platform::kAttrDirectory)) {
    *why = "no such directory: " + shown;
    return false;
  }
  return true;
}

// A host directory as the DOS path that shows it.
bool HostPlace(const std::string& word, std::string* dos, std::string* why) {
  // realpath allocates its result, so both ways out free it; after a failure it is null, which
  // free accepts.
  char* real = realpath(word.c_str(), nullptr);
  if (!real || !IsHostDirectory(real)) {
    std::free(real);
    *why = "no such directory: " + word;
    return false;
  }
  const int rc = platform::HostToDosPath(real, dos);
  std::free(real);
  if (rc != 0) {
    *why = word + " is on no drive";
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> StartArguments(const std::vector<std::string>& words, std::vector<std::string>* warnings) {
  std::vector<std::string> args;
  for (const std::string& word : words) {
    std::string dos, why;
    bool ok;
    if (IsDosForm(word)) {
      platform::Utf8ToSjis(word, &dos);
      ok = CheckDosPlace(dos, word, &why);
    } else {
      ok = HostPlace(word, &dos, &why);
    }
    if (ok) {
      args.push_back(dos);
    } else {
      warnings->push_back(why + kStartingHere);
    }
  }
  return args;
}

void StartDirectoryWarning(std::vector<std::string>* warnings) {
  const std::string& here = StartDirectoryWithoutDosPath();
  if (here.empty()) return;
  const int drive = platform::DosGetCurrentDrive();
  char dir[64] = {};
  // Drives count from 0 in the first call but from 1 here, where 0 would mean the current one.
  // Drive 2 with directory "WORK" gives "C:\WORK"; a failed call leaves the root.
  if (platform::DosGetCurrentDir(drive + 1, dir) != 0) dir[0] = 0;
  const std::string place = std::string(1, char('A' + drive)) + ":\\" + platform::SjisToUtf8(dir);
  warnings->push_back(here + " has no DOS path: no drive holds it, or its path would pass 64 bytes (starting in " +
                      place + ")");
}

void MissingDriveWarnings(std::vector<std::string>* warnings) {
  platform::DriveConfigs drives;
  if (platform::DosGetDrives(&drives) != 0) return;
  for (int d = 0; d < platform::kDriveCount; ++d) {
    const platform::DriveConfig& c = drives[size_t(d)];
    if (!c.present || c.host_root.empty() || IsHostDirectory(c.host_root)) continue;
    warnings->push_back(std::string("drive ") + char('A' + d) + ": shows " + c.host_root + ", which is not a directory");
  }
}

}  // namespace launcher
