#include "fileops/makedir.h"

#include <cstdio>
#include <cstring>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "panel/panes.h"
#include "platform/dos/dos.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"
#include "tree/treeview.h"

namespace zol {

namespace {

using namespace platform;

constexpr uint8_t kLookUpDirs = 0x17;
constexpr size_t kNameSize = 13;
constexpr int kNewPathSize = kPathSize + kNameSize + 1;

// The name of the last directory that comes before `name` in the current
// directory's order ("" when none does); false when `name` is not there.
bool DirectoryBefore(const char* dir, const char* name, char before[kNameSize]) {
  char pattern[kNewPathSize];
  std::snprintf(pattern, sizeof pattern, "%s%s*.*", dir, EndsWithBackslash(dir) ? "" : "\\");
  before[0] = 0;
  DosDta dta{};
  for (int r = DosFindFirst(pattern, kLookUpDirs, &dta); r == 0; r = DosFindNext(&dta)) {
    if (!(dta.attr & kAttrDirectory) || dta.name[0] == '.') continue;
    if (std::strcmp(dta.name, name) == 0) return true;
    std::memcpy(before, dta.name, kNameSize);
  }
  return false;
}

uint8_t RescanForMismatch() {
  RunDialog(Dialog(kDlgChdirFailed));
  RebuildTree(kTreePane, kRebuildForced);
  g_Panel.savedTreeTop = g_Panel.treeTop;
  return kCodeReRead;
}

}  // namespace

int16_t NewNodePlace(int16_t p, const char* before) {
  if (!before[0]) return int16_t(p + 1);
  // Only p's own children: a namesake deeper in a sibling's subtree is another directory.
  const int16_t end = p < 0 ? g_TreeCount : SubtreeEnd(p);
  for (int16_t k = int16_t(p + 1); k < end; ++k)
    if (NodeAt(k).parent == p && std::strcmp(NodeAt(k).name, before) == 0) return SubtreeEnd(k);
  return -1;
}

uint8_t MakeDirectory(int16_t node) {
  if (!TreeCursorOnPanelDir() || node < kRootNode || node >= g_TreeCount) return kCodeBell;
  DialogSpec* d = Dialog(kDlgMakeDir);
  InputField* input = d->items.input;
  std::memset(input->text, 0, size_t(input->width) + 1);
  if (RunDialog(d) != kDialogAccepted || input->text[0] == 0) return kCodeWait;

  char path[kNewPathSize];
  std::snprintf(path, sizeof path, "%s%s%s", g_Panel.currentPath, EndsWithBackslash(g_Panel.currentPath) ? "" : "\\",
                input->text);
  const int made = DosMakeDir(path);
  TakeCritErr();
  if (made != 0) return kCodeWait;

  DosDta dta{};
  char before[kNameSize];
  if (DosFindFirst(path, kLookUpDirs, &dta) != 0 || !DirectoryBefore(g_Panel.currentPath, dta.name, before))
    return RescanForMismatch();
  const int16_t at = NewNodePlace(node, before);
  if (at < 0) return RescanForMismatch();
  if (g_TreeCount >= Cfg().TreeMax) {
    // No room for the node: the directory is there, and the next view reads the tree anew.
    MarkTreeNotLoaded();
    ForgetTreeScan();
    return kCodeReRead;
  }
  InsertTreeNode(at, node, dta.name);
  KeepTreeInStep();
  g_Panel.savedTreeTop = g_Panel.treeTop;
  return kCodeReRead;
}

}  // namespace zol
