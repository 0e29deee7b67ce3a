// CTRL+P: from a SUBST drive to the drive and directory it stands for.
#include <cstring>

#include "core/keycodes.h"
#include "core/panelstate.h"
#include "fileops/drive/driveinfo.h"
#include "fileops/fileops.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_types.h"
#include "platform/memory/memory.h"
#include "tree/dirtree.h"

namespace zol {

uint8_t GoToSubstTarget(int16_t pane, int16_t* cursorRow) {
  const int16_t drive = int16_t(g_Panel.currentPath[0] - 'A');
  const auto* entry = reinterpret_cast<const platform::DosCdsEntry*>(platform::FarPtr(GetDirEntryOfDrive(drive)));
  // Only a SUBST of a physical drive, and nothing else flagged beside it.
  if (entry->flags != (platform::kCdsPhysical | platform::kCdsSubst)) return kCodeBell;
  char target[kPathSize] = {};
  std::memcpy(target, entry->path, strnlen(entry->path, kPathSize - 1));
  if (target[0] < 'A' || target[0] > 'Z' || target[1] != ':') return kCodeBell;
  if (platform::DosSetCurrentDrive(target[0] - 'A') != 0) return kCodeBell;
  platform::DosChangeDir(target);
  std::memcpy(g_Panel.currentPath, target, kPathSize);
  g_FileList.cursorRow = 0;
  g_FileList.cursorEntry = 0;
  MarkTreeNotLoaded();
  *cursorRow = 0;
  return pane == kTreePane ? kCodeReRead : kCodeReReadReturn;
}

}  // namespace zol
