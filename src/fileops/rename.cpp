#include "fileops/rename.h"

#include <cstdio>
#include <cstring>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "panel/filelist.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "panel/textformat.h"
#include "platform/dos/dos.h"
#include "tree/dirtree.h"
#include "tree/nodepath.h"
#include "tree/treeview.h"

namespace zol {

namespace {

using namespace platform;

constexpr uint8_t kLookUpNew = 0x17;  // read-only, hidden, system, directories
constexpr size_t kNameSize = 13;

// Where the name that changes is kept: a DirTree node or a file-list entry.
char* NameField(int16_t pane, int16_t index) {
  if (pane == kTreePane) {
    if (index < 0 || index >= g_TreeCount || !TreeCursorOnPanelDir()) return nullptr;
    return NodeAt(index).name;
  }
  if (index < 0 || index >= kMaxPaneRows) return nullptr;
  const int16_t entry = g_RowTable[index];
  if (entry < 0 || entry >= g_FileList.count) return nullptr;
  return EntryAt(entry).name;
}

// The new name as MS-DOS shows it (upper case, 8.3) into field.
bool TakeShownName(const char* typed, char* field) {
  DosDta dta{};
  if (DosFindFirst(typed, kLookUpNew, &dta) != 0) return false;
  std::memset(field, 0, kNameSize);
  std::memcpy(field, dta.name, strnlen(dta.name, kNameSize - 1));
  return true;
}

// Marks of files in the renamed directory and below it follow it to its new name.
void FollowRenamedDirectory(const char* oldDir, const char* newDir) {
  const size_t oldLen = std::strlen(oldDir);
  MarkPathRecord* slots = MarkPaths();
  for (int s = 0; s < Cfg().MarkPathMax; ++s) {
    MarkPathRecord& slot = slots[s];
    if (slot.drive < 0 || std::strncmp(slot.path, oldDir, oldLen) != 0 || slot.path[oldLen] != '\\') continue;
    char moved[kMarkPathTextSize + 16];
    const int n = std::snprintf(moved, sizeof moved, "%s%s", newDir, slot.path + oldLen);
    if (n > 0 && n < kMarkPathTextSize) std::memcpy(slot.path, moved, size_t(n) + 1);
  }
}

}  // namespace

uint8_t RenameEntry(int16_t pane, int16_t index) {
  char* field = NameField(pane, index);
  if (!field) return kCodeBell;
  char oldName[kNameSize] = {};
  std::memcpy(oldName, field, strnlen(field, kNameSize - 1));
  DialogSpec* d = Dialog(kDlgRename);
  InputField* input = d->items.input;
  std::memset(input->text, 0, size_t(input->width) + 1);
  std::memcpy(input->text, oldName, strnlen(oldName, input->width));
  if (NamesInLowerCase()) LowerAsciiSjis(input->text);
  if (RunDialog(d) != kDialogAccepted || input->text[0] == 0) return kCodeBell;
  char newName[kNameSize + 1] = {};
  std::memcpy(newName, input->text, strnlen(input->text, kNameSize));

  // The directory that changes its name is the current one: from its parent.
  char oldDir[kPathSize];
  std::memcpy(oldDir, g_Panel.currentPath, sizeof oldDir);
  if (pane == kTreePane) DosChangeDir("..");
  const bool renamed = DosRename(oldName, newName) == 0 && TakeShownName(newName, field);
  TakeCritErr();
  if (pane != kTreePane) return renamed ? RefreshCode(pane) : kCodeBell;
  // Back into the directory by the name its node holds now; the tree is
  // saved (or let go) only then, as letting it go empties the nodes.
  ChangeToNode(index);
  if (!renamed) return kCodeBell;
  char rel[kNodePathSize], newDir[kNodePathSize + 2];
  NodePath(index, rel);
  std::snprintf(newDir, sizeof newDir, "%c:%s", oldDir[0], rel);
  FollowRenamedDirectory(oldDir, newDir);
  KeepTreeInStep();
  return RefreshCode(pane);
}

}  // namespace zol
