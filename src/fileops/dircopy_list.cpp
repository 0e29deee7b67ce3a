/*
 * Packs strings end to end as NUL-terminated entries into the tail of the launcher block. Storing
 * measures the whole list before it writes a byte; taking copies the entries out and clears the
 * first byte, so a second take finds nothing.
 */
#include "fileops/dircopy_list.h"

#include <cstring>

#include "common/configblock.h"
#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"

namespace zol {

namespace {

// The start depends on TextBackup, so that setting must be the same when the list is stored and
// when it is taken.
char* ListArea(size_t* room) {
  const uint32_t start = LauncherCommandListOff(Cfg().TextBackup);
  const uint32_t end = LauncherBlockBytes();
  *room = end > start ? end - start : 0;
  return reinterpret_cast<char*>(Launcher()) + start;
}

}  // namespace

bool StoreDirCopyList(const std::vector<std::string>& paths) {
  size_t need = 1;  // the empty string at the end
  // "C:\A" and "C:\B\C" need 1 + 5 + 7 = 13 bytes.
  for (const std::string& p : paths) need += p.size() + 1;
  LauncherAccess access(LauncherAccess::kAllPages);
  size_t room;
  char* at = ListArea(&room);
  if (need > room) return false;
  for (const std::string& p : paths) {
    std::memcpy(at, p.c_str(), p.size() + 1);
    at += p.size() + 1;
  }
  *at = 0;
  return true;
}

std::vector<std::string> TakeDirCopyList() {
  std::vector<std::string> out;
  LauncherAccess access(LauncherAccess::kAllPages);
  size_t room;
  char* const area = ListArea(&room);
  size_t at = 0;
  while (at < room && area[at] != 0) {
    const size_t len = strnlen(area + at, room - at);
    if (at + len >= room) break;  // no terminator inside the block: not a list we wrote
    out.emplace_back(area + at, len);
    at += len + 1;
  }
  if (room > 0) area[0] = 0;
  return out;
}

}  // namespace zol
