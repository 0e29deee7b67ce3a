// ResolveMarkDir: the directory of a marked file as short as it can be named
// from the current directory of its drive.
#include <cstring>
#include <string>

#include "commands/command_list.h"
#include "commands/sjis_text.h"
#include "core/panelstate.h"
#include "fileops/drive/criterr.h"
#include "panel/marks.h"
#include "platform/dos/dos.h"

namespace zol {

namespace {

// The current directory of drive `letter` as "X:\DIR\" (a root as "X:\");
// false when it cannot be read, with *aborted when a disk error was answered
// with abort.
bool CurrentDirOf(char letter, std::string* cwd, bool* aborted) {
  *aborted = false;
  char dir[64];
  for (;;) {
    std::memset(dir, 0, sizeof dir);
    const int rc = platform::DosGetCurrentDir(letter - 'A' + 1, dir);
    const int answer = TakeCritErr();
    if (answer == kCritAnswerAbort) {
      *aborted = true;
      return false;
    }
    if (answer == kCritAnswerRetry) continue;
    if (rc != 0) return false;
    break;
  }
  *cwd = std::string(1, letter) + ":\\" + std::string(dir, strnlen(dir, sizeof dir));
  if (cwd->size() > 3) *cwd += '\\';
  return true;
}

}  // namespace

int16_t ResolveMarkDir(int16_t optimize, const MarkPathRecord& entry, std::string* dest) {
  std::string path(entry.path, strnlen(entry.path, sizeof entry.path));
  const char letter = char(path.empty() ? 0 : path[0] & 0xDF);
  if (optimize == 0 || path.size() < 3 || path[1] != ':' || letter < 'A' || letter > 'Z') {
    *dest += path;
    return 0;
  }
  std::string cwd;
  bool aborted = false;
  if (!CurrentDirOf(letter, &cwd, &aborted)) {
    if (aborted) return -1;
    *dest += path;  // nothing to be relative to
    return 0;
  }
  std::string out;
  if (letter == char(g_Panel.currentPath[0] & 0xDF)) {
    cwd.erase(0, 2);
    path.erase(0, 2);
  } else {
    out = path.substr(0, 2);
  }
  size_t at = 0;  // where the rest of path begins
  for (size_t b = FindSingleByte(cwd, '\\'); b != std::string::npos; b = FindSingleByte(cwd, '\\', b + 1)) {
    if (path.size() >= b + 1 && path.compare(0, b + 1, cwd, 0, b + 1) == 0) {
      at = b + 1;
      continue;
    }
    // One step up for this backslash of cwd and for every one after it.
    for (size_t u = b; u != std::string::npos; u = FindSingleByte(cwd, '\\', u + 1)) out += "..\\";
    break;
  }
  out += path.substr(at);
  // On equal length the relative form stays.
  if (out.size() > path.size()) out = path;
  *dest += out;
  return 0;
}

}  // namespace zol
