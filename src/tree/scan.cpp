#include "tree/scan.h"

#include <cstring>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "platform/dos/dos.h"
#include "screen/textscreen.h"
#include "tree/dirtree.h"
#include "tree/nodepath.h"

namespace zol {

namespace {

int g_ScanDepth = 0;  // nested calls below the outermost one
bool g_ScanCut = false;

constexpr uint8_t kScanMask = 0x17;  // read-only, hidden, system and directories

void ShowProgress(const char* text) {
  const int16_t y = int16_t(g_Panel.screenRows - 1);
  ClearRect(11, y, 79, y);
  PutTextAttr(11, y, text, kAttrNormal);
}

void BackToRoot() {
  g_Panel.currentPath[3] = 0;  // "X:\"
}

}  // namespace

bool ScanWasCut() { return g_ScanCut; }

void ScanTree(int16_t* count, int16_t parent, char* text) {
  if (g_ScanDepth == 0) g_ScanCut = false;
  // The caller is in `parent`. The search itself does not depend on the
  // current directory, so it is only restored once the children are walked
  // (or the walk stops), not after every child.
  bool moved = g_ScanDepth == 0;
  auto backToParent = [&] {
    if (moved) ChangeToNode(parent);
    moved = false;
  };
  platform::DosDta dta{};
  for (int r = platform::DosFindFirst("*.*", kScanMask, &dta); r == 0; r = platform::DosFindNext(&dta)) {
    if (!(dta.attr & platform::kAttrDirectory) || dta.name[0] == '.') continue;
    if (*count >= Cfg().TreeMax) {
      // The array is full: the tree stays partial, and nothing is walked in vain.
      g_ScanCut = true;
      backToParent();
      return;
    }
    DirTreeNode& node = NodeAt(*count);
    std::memset(&node, 0, sizeof node);
    node.parent = parent;
    std::memcpy(node.name, dta.name, strnlen(dta.name, sizeof node.name - 1));
    // A directory that cannot be entered would be scanned as its parent
    // again, and could never be shown: it is left out (a failed change
    // leaves the current directory as it was).
    if (ChangeToNode(*count) != 0) continue;
    moved = true;
    ReadCurrentPath(text);
    ShowProgress(text);
    const int16_t self = *count;
    ++*count;
    if (g_ScanDepth == kScanLevels - 1) {
      BackToRoot();
    } else {
      ++g_ScanDepth;
      ScanTree(count, self, text);
      --g_ScanDepth;
    }
    if (g_ScanCut) {
      backToParent();
      return;
    }
  }
  backToParent();
}

}  // namespace zol
