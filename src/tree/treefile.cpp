#include "tree/treefile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/drive/driveinfo.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_walk.h"
#include "platform/sjis/sjis.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"
#include "tree/dirtree.h"
#include "tree/scan.h"
#include "tree/treecheck.h"

namespace zol {

namespace {

constexpr uint16_t kAttrSearching = 0x00C1;  // yellow
constexpr uint32_t kTreeDriveRemovable = 0x80000000u;

char g_ScannedFor[kPathSize];
int64_t g_Reference = 0;

bool Exists(const char* path) {
  uint8_t attr = 0;
  return platform::DosGetAttributes(path, &attr) == 0;
}

void SetRootFile(char* out) { std::snprintf(out, kTreeFilePathSize, "%s", kRootTreeFile); }

// Said once after a scan that met more directories than the tree holds.
void ShowCutNotice(int16_t y) {
  char count[8];
  std::snprintf(count, sizeof count, "%d", int(Cfg().TreeMax));
  std::string text = platform::Sj("ディレクトリが多すぎます。ツリーは");
  text += count;
  text += platform::Sj("個まで (TreeMax)");
  PutTextAttr(4, y, text.c_str(), kAttrSearching);
}

void ScanDrive() {
  const int16_t y = int16_t(g_Panel.screenRows - 1);
  ClearRect(0, y, 79, y);
  PutTextAttr(0, y, platform::Sj(" 検索中  :"), kAttrSearching);
  char text[kPathSize] = {};
  g_Reference = platform::DosStampNow();  // a change made while the scan runs is later than this
  ScanTree(&g_TreeCount, text);
  platform::DosChangeDir(g_Panel.currentPath);
  MarkEmptyTreeLoaded();
  std::memcpy(g_ScannedFor, g_Panel.currentPath, kPathSize);
  // The progress text goes; the recording indicator shares the row.
  ClearRect(0, y, 79, y);
  if (ScanWasCut()) ShowCutNotice(y);
  if (g_KeyRecorder.recording) PutTextAttr(0, y, platform::Sj("ﾏｸﾛ"), Cfg().Colors[Color_Macro]);
}

}  // namespace

int TreeFilePath(char out[kTreeFilePathSize]) {
  SetRootFile(out);
  if (Exists(out)) return 1;
  const int letter = g_Panel.currentPath[0] - 'A';
  if (letter < 0 || letter >= 26) return 0;
  const uint32_t treeDrive = Cfg().TreeDrive;
  if (!(treeDrive & (1u << letter))) {
    if (IsRemovable(int16_t(letter + 1)) != 0) return 0;
    if (!(treeDrive & kTreeDriveRemovable)) return 0;
  }
  char label[13] = {};
  if (platform::DosGetVolumeLabel(letter, label) != 0 || label[0] == 0) return 0;
  const char* dir = Cfg().TreePath;
  std::snprintf(out, kTreeFilePathSize, "%.*s%s", int(strnlen(dir, kTreePathLen - 1)), dir, label);
  return Exists(out) ? 1 : 0;
}

int LoadTree() {
  char path[kTreeFilePathSize];
  if (TreeFilePath(path) == 0) {
    ScanDrive();
    SaveTree();
    return kTreeLoaded;
  }
  uint16_t handle = 0;
  if (platform::DosOpen(path, platform::kOpenRead, &handle) != 0) return kTreeOpenFailed;
  DirTreeNode* nodes = TreeNodes();
  const int16_t capacity = Cfg().TreeMax;  // at most 4095 nodes: one read
  uint16_t done = 0;
  const int r = platform::DosRead(handle, nodes, uint16_t(capacity * sizeof(DirTreeNode)), &done);
  // The time of the file read: a file without one to go by is as old as can
  // be, so every directory is checked.
  if (platform::DosHandleStamp(handle, &g_Reference) != 0) g_Reference = 0;
  platform::DosClose(handle);
  const int16_t count = r == 0 ? TreeFileNodeCount(nodes, done, capacity) : -1;
  if (count < 0) {
    // A damaged, foreign or unreadable file: walking it could loop or run
    // off the array, so the drive is scanned as if there were no tree file.
    ScanDrive();
    SaveTree();
    return kTreeLoaded;
  }
  g_TreeCount = count;
  MarkEmptyTreeLoaded();
  CheckTreePath();
  return kTreeLoaded;
}

int SaveTree() {
  char path[kTreeFilePathSize];
  TreeFilePath(path);
  uint16_t handle = 0;
  if (platform::DosCreate(path, 0, &handle) != 0) return -1;
  const uint16_t bytes = uint16_t(g_TreeCount * sizeof(DirTreeNode));
  uint16_t done = 0;
  int r = platform::DosWrite(handle, TreeNodes(), bytes, &done);
  bool whole = r == 0 && done == bytes;
  if (whole) {
    static const uint8_t kEnd[2] = {0, 0};
    r = platform::DosWrite(handle, kEnd, 2, &done);
    whole = r == 0 && done == 2;
  }
  platform::DosClose(handle);
  if (!whole) {
    platform::DosDelete(path);
    return -1;
  }
  platform::DosSetFileStamp(path, g_Reference);
  return 0;
}

int16_t RebuildTree(int16_t activePane, int16_t mode) {
  if (mode == kRebuildAsk) {
    DialogSpec* ask = Dialog(kDlgTreeRescan);
    if (RunDialog(ask) != kDialogAccepted || ask->items.groups[0].currentOption != 0) return 0;
  }
  if (mode != kRebuildSaveOnly) ScanDrive();
  if (mode != kRebuildScanOnly) {
    SaveTree();
    if (activePane == 0) g_Panel.savedTreeTop = g_Panel.treeTop;
  }
  return activePane == 0 ? -1 : -2;
}

int64_t TreeReference() { return g_Reference; }

bool TreeScannedFor(const char* path) { return g_ScannedFor[0] && std::strcmp(g_ScannedFor, path) == 0; }
void ForgetTreeScan() { g_ScannedFor[0] = 0; }

}  // namespace zol
