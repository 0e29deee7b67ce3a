#include "fileops/rmdir.h"

#include <cstdio>

#include "core/keycodes.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "fileops/drive/criterr.h"
#include "fileops/rmdir_root_question.h"
#include "panel/panes.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_descent.h"
#include "tree/dirtree.h"
#include "tree/nodepath.h"
#include "tree/treeview.h"

namespace zol {

namespace {

using namespace platform;

constexpr uint8_t kOn = 1;
constexpr uint8_t kAllAttributeFiles = kAttrReadOnly | kAttrHidden | kAttrSystem;
enum : int { kRowCurrent, kRowBelow, kRowFilesOnly, kRowAllAttributes };
constexpr int kFullPathSize = 2 + kNodePathSize;

struct Removal {
  int16_t first = kRootNode, last = kRootNode;
  bool keepFirst = false;      // "カレントディレクトリを削除" OFF
  bool filesOnly = false;
  bool allAttributes = false;
  char base[kFullPathSize] = {};  // the directory the walk starts from and never leaves
};

void FullPath(int16_t k, char out[kFullPathSize]) {
  char rel[kNodePathSize];
  NodePath(k, rel);
  std::snprintf(out, kFullPathSize, "%c:%s", g_Panel.currentPath[0], rel);
}

enum class Outcome { kDone, kFailed, kAbort };

// A call that met a disk error answered with retry and still failed is made once more.
template <typename Call>
Outcome WithDiskErrors(Call call) {
  int r = call();
  int crit = TakeCritErr();
  if (crit == kCritAnswerAbort) return Outcome::kAbort;
  if (r != 0 && crit >= 0) {
    r = call();
    if (TakeCritErr() == kCritAnswerAbort) return Outcome::kAbort;
  }
  return r == 0 ? Outcome::kDone : Outcome::kFailed;
}

// The files of the current directory; false when a disk error was answered with abort.
bool DeleteFilesHere(const Removal& w) {
  // Directories are asked for too: a link to a directory is listed as one,
  // and goes here as itself, like a file (nothing below it is entered).
  const uint8_t mask = uint8_t((w.allAttributes ? kAllAttributeFiles : 0) | kAttrDirectory);
  DosDta dta{};
  for (int r = DosFindFirst("*.*", mask, &dta); r == 0; r = DosFindNext(&dta)) {
    if (dta.attr & kAttrVolume) continue;
    if ((dta.attr & kAttrDirectory) && DosDtaLink(&dta) != kDosLinkToDir) continue;
    if (w.allAttributes && (dta.attr & kAllAttributeFiles)) {
      DosSetAttributes(dta.name, 0);
      TakeCritErr();
    }
    if (WithDiskErrors([&] { return DosDelete(dta.name); }) == Outcome::kAbort) return false;
  }
  TakeCritErr();
  return true;
}

bool RemovesDirectoryOf(const Removal& w, int16_t k) {
  return !w.filesOnly && !(k == w.first && w.keepFirst) && k != kRootNode;
}

// A link in the place of the directory of node k goes as itself, and only
// when the directory would go.
bool RemoveLink(const Removal& w, int16_t k, const char* path) {
  if (!RemovesDirectoryOf(w, k)) return true;
  const Outcome o = WithDiskErrors([&] { return DosDelete(path); });
  if (o == Outcome::kDone) NodeAt(k).parent = kRemovedNode;
  return o != Outcome::kAbort;
}

// Whether node k (at path) is a symbolic link in its parent directory.
bool IsLinkNode(int16_t k, const char* path) {
  if (k == kRootNode) return false;
  char parent[kFullPathSize];
  FullPath(NodeAt(k).parent, parent);
  return DosCheckDescent(parent, path) == DosDescent::kLink;
}

// Node k: false when the removal is to stop (an abort).
bool RemoveNode(const Removal& w, int16_t k) {
  char path[kFullPathSize];
  FullPath(k, path);
  const DosDescent where = DosCheckDescent(w.base, path);
  if (where == DosDescent::kLink) {
    // The link itself, never a node below one.
    char parent[kFullPathSize];
    FullPath(NodeAt(k).parent, parent);
    return DosCheckDescent(w.base, parent) != DosDescent::kInside || RemoveLink(w, k, path);
  }
  if (where != DosDescent::kInside) return true;  // another file system, or gone
  if (ChangeToNode(k) != 0) {
    TakeCritErr();
    return true;
  }
  char shown[kPathSize];
  ReadCurrentPath(shown);
  ShowProgressPath(shown);
  if (!DeleteFilesHere(w)) return false;
  if (!RemovesDirectoryOf(w, k)) return true;
  DosChangeDir("..");
  const Outcome o = WithDiskErrors([&] { return DosRemoveDir(path); });
  if (o == Outcome::kDone) NodeAt(k).parent = kRemovedNode;
  return o != Outcome::kAbort;
}

}  // namespace

uint8_t RemoveDirectories(int16_t node) {
  if (!TreeCursorOnPanelDir() || node < kRootNode || node >= g_TreeCount) return kCodeBell;
  DialogSpec* d = Dialog(kDlgDirDelete);
  if (RunDialog(d) != kDialogAccepted) return kCodeWait;
  const ValueField* f = d->items.fields;
  Removal w;
  w.keepFirst = f[kRowCurrent].currentValue != kOn;
  w.filesOnly = f[kRowFilesOnly].currentValue == kOn;
  w.allAttributes = f[kRowAllAttributes].currentValue == kOn;
  w.first = node;
  if (f[kRowBelow].currentValue == kOn) w.last = int16_t((node == kRootNode ? g_TreeCount : SubtreeEnd(node)) - 1);
  else w.last = node;
  if (node == kRootNode && !ConfirmDriveRootRemoval(g_Panel.currentPath[0] - 'A')) return kCodeWait;
  FullPath(node, w.base);

  ShowProgressHead(" 削除中  :");
  bool stopped = false;
  if (IsLinkNode(node, w.base)) {
    stopped = !RemoveLink(w, node, w.base);  // the directory asked for is a link: nothing below it
  } else {
    for (int16_t k = w.last; k >= w.first && !stopped; --k) stopped = !RemoveNode(w, k);
  }
  SqueezeRemovedNodes();
  EndProgress();
  if (!stopped) ShowDoneMessage();
  int16_t back = node;
  if (back >= g_TreeCount) back = int16_t(back - 1);
  ChangeToNode(back);
  TakeCritErr();
  // Last: a tree let go (no tree file) has no nodes to change to.
  KeepTreeInStep();
  g_Panel.savedTreeTop = g_Panel.treeTop;
  return kCodeReRead;
}

}  // namespace zol
