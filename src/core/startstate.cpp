/*
 * Builds g_Panel and adjusts the configuration from the launcher's two numbers and its block,
 * which carries settings from one run to the next. The arguments and the block's address are
 * checked first, then come the defaults, the interrupt vector and EMS. Only after that are the
 * launcher's pages mapped and the block filled or read, and the work arrays are allocated once
 * they are released. A list file path that rests on a host directory is left for ListFilePath to
 * make on the first request.
 */
#include "core/startstate.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/configblock.h"
#include "core/launcher_access.h"
#include "core/layout.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "ems/ems.h"
#include "platform/dos/dos.h"
#include "platform/emm/emm.h"
#include "platform/memory/memory.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

constexpr uint8_t kCritVector = 0x24;

long ParseNumber(const char* s) { return std::strtol(s ? s : "", nullptr, 10); }

// The LauncherBlock must lie wholly inside the address space; with EMS it is
// physical page 0 of the page frame.
bool LauncherBlockReachable() {
  uint32_t linear = platform::FarToLinear(g_Panel.launcherBlock);
  if (g_Panel.ems.inUse) return linear == platform::FarToLinear(platform::kEmsFrameFar);
  return linear + kLbMinSize <= platform::kDosSpaceSize;
}

int16_t Clamp(int16_t v, int16_t lo, int16_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Capacities beyond the limits would make an array pass 64 KB; the patched
// block is held to them in memory, so that every user of a capacity agrees.
void ClampCapacities(ConfigBlock& cfg) {
  cfg.FilesMax = Clamp(cfg.FilesMax, 0, kFilesMaxLimit);
  cfg.TreeMax = Clamp(cfg.TreeMax, 1, kTreeMaxLimit);  // node 0 is written below
  cfg.MarkMax = Clamp(cfg.MarkMax, 0, kMarkMaxLimit);
  cfg.MarkPathMax = Clamp(cfg.MarkPathMax, 0, kMarkPathMaxLimit);
  cfg.QVLine = Clamp(cfg.QVLine, 0, kQvLineLimit);
}

bool Allocate(uint32_t bytes, uint32_t* far) {
  uint16_t seg = 0;
  // Rounded up to paragraphs of 16 bytes: 100 bytes take 7. The largest file list, 2047 records of
  // 32 bytes, takes 4094, well within 16 bits.
  if (platform::DosAllocate(uint16_t((bytes + 15) / 16), &seg) != 0) return false;
  *far = platform::FarAddr(seg, 0);
  return true;
}

bool AllocateWorkArrays() {
  ConfigBlock& cfg = Cfg();
  // Must come before the sizes below are worked out from the capacities.
  ClampCapacities(cfg);
  if (!Allocate(uint32_t(cfg.FilesMax) * kFileEntryBytes, &g_Panel.fileList)) return false;
  if (!Allocate(uint32_t(cfg.TreeMax) * kTreeNodeBytes, &g_Panel.tree)) return false;
  platform::PokeW(g_Panel.tree, 0);  // with a node count of 0: not loaded
  if (!Allocate(uint32_t(cfg.MarkMax) * kMarkEntryBytes, &g_Panel.markList)) return false;
  g_Panel.markCount = 0;
  if (!Allocate(uint32_t(cfg.MarkPathMax) * kMarkPathBytes, &g_Panel.markPathTable)) return false;
  for (int i = 0; i < cfg.MarkPathMax; ++i)
    platform::PokeW(g_Panel.markPathTable + uint32_t(i) * kMarkPathBytes, 0xFFFF);  // free
  if (!Allocate(uint32_t(cfg.QVLine) * kQvLineBytes, &g_Panel.qvLines)) return false;
  return true;
}

void FillAtFirstStart(LauncherBlock* lb, int16_t measuredRows) {
  const ConfigBlock& cfg = Cfg();
  // The screen is saved here because StartUp draws the empty frame over it afterwards.
  if (cfg.TextBackup) SaveRect(0, 0, 79, int16_t(measuredRows - 1), reinterpret_cast<uint8_t*>(lb) + kLbSavedScreenOff);
  ReadCurrentPath(g_Panel.currentPath);
  // ReadCurrentPath accepts only paths shorter than kStartDirSize, so the NUL is copied along.
  std::memcpy(lb->startDir, g_Panel.currentPath, kStartDirSize);
  lb->activePane = 0;
  lb->fileCursorRow = 0;
  lb->fileCursorEntry = 0;
  lb->macroCursor = 0;
  lb->viewOptions = cfg.ViewMode;
  std::memset(lb->filePattern, 0, kPatternSize);
  // The three characters get their terminator from the memset above.
  std::memcpy(lb->filePattern, "*.*", 3);
  std::memcpy(lb->sortKeys, cfg.SortKey, 4);
}

// The host directory of the list file, its DOS path made when first needed.
std::string g_ListFileHost;

void PlaceListFile(const LauncherBlock* lb) {
  g_Panel.listFilePath[0] = 0;
  bool fromStartDir = false;
  std::string dir = ListFileDirectory(lb->startDir, &fromStartDir, &g_ListFileHost);
  // The path stays empty for now; ListFilePath fills it in.
  if (!g_ListFileHost.empty()) return;
  if (fromStartDir) {
    // The start directory passes through the current path buffer.
    std::memcpy(g_Panel.currentPath, lb->startDir, kStartDirSize);
    g_Panel.currentPath[kStartDirSize] = 0;
  }
  MakeListFilePath(dir, g_Panel.listFilePath, kListFilePathSize);
}

void TakePanelFrom(const LauncherBlock* lb, int16_t measuredRows) {
  uint16_t view = lb->viewOptions;
  // The narrow tree gives five columns away: TreePaneRight becomes 35 instead of 40.
  g_Panel.split = (view & kViewNarrowTree) ? 5 : 0;
  SetScreenLayout(measuredRows, view);
  std::memcpy(g_Panel.filePattern, lb->filePattern, kPatternSize);
  g_Panel.filePattern[kPatternSize - 1] = 0;
  // The block wins over the configuration, so a restarted run keeps the sort order it finds there.
  std::memcpy(Cfg().SortKey, lb->sortKeys, 4);
}

}  // namespace

int SetUpProgramState(int argc, const char* const* argv) {
  if (argc < 3) return kStartUpNoLauncher;
  std::memset(&g_Panel, 0, sizeof g_Panel);
  ConfigBlock& cfg = Cfg();

  // 1-2: the two numbers of the launcher.
  uint16_t handle = uint16_t(ParseNumber(argv[1]));
  // The first number carries a flag besides the handle: 32773 is 8005h, which gives restart 1 and
  // handle 5.
  g_Panel.restart = (handle & kLbRestartBit) ? 1 : 0;
  g_Panel.ems.launcherHandle = uint16_t(handle & ~kLbRestartBit);
  g_Panel.launcherBlock = uint32_t(ParseNumber(argv[2]));
  // 0C00h paragraphs are 48 KB, so the window starts three EMS pages of 16 KB after the block.
  g_Panel.ems.historyWindow =
      platform::FarAddr(uint16_t(platform::FarSeg(g_Panel.launcherBlock) + 0x0C00), platform::FarOff(g_Panel.launcherBlock));
  // Must be set before the check below, which reads it to choose its rule.
  g_Panel.ems.inUse = g_Panel.ems.launcherHandle != kNoEmsHandle;
  if (!LauncherBlockReachable()) return kStartUpNoLauncher;

  // 3-5.
  ProgramDirectory(argv[0], g_Panel.programDir, kProgramDirSize);
  // A configured tree path is kept; the program directory stands in only when it fits with its
  // NUL.
  if (cfg.TreePath[0] == 0 && std::strlen(g_Panel.programDir) < size_t(kTreePathLen))
    std::memcpy(cfg.TreePath, g_Panel.programDir, std::strlen(g_Panel.programDir) + 1);
  cfg.Attribute = uint16_t(cfg.Attribute | 0x10);
  g_Panel.markedBytes = 0;
  g_Panel.CritErrCode = 0;
  g_Panel.PendingOp = 0;
  ResetKeyRecorder();
  g_Panel.currentPath[0] = 'A';
  // Node -1 is the root, so the tree is shown from its top.
  g_Panel.treeTop = -1;
  g_Panel.savedTreeTop = int16_t(0x8000);

  // 6.
  g_Panel.savedCritVector = platform::DosGetVector(kCritVector);
  if (g_CritErrHandler) platform::DosSetVector(kCritVector, g_CritErrHandler);
  KeyboardInit();

  // 7.
  if (EmsStartUp(&g_Panel.ems) != 0) {
    // The vector has been changed by now, so this failure must undo it; the earlier returns had
    // nothing to restore.
    platform::DosSetVector(kCritVector, g_Panel.savedCritVector);
    return kStartUpNoLauncher;
  }
  int16_t measuredRows;
  {
    // 8-13: the launcher's pages stay mapped for this part.
    LauncherAccess access(LauncherAccess::kAllPages);
    LauncherBlock* lb = Launcher();
    MeasureScreen(nullptr, &measuredRows);
    // A restart leaves the block as it stands. The two calls below read it, so a first start must
    // fill it before them.
    if (!g_Panel.restart) FillAtFirstStart(lb, measuredRows);
    PlaceListFile(lb);
    TakePanelFrom(lb, measuredRows);
  }

  // 14.
  if (!AllocateWorkArrays()) return kStartUpNoMemory;
  return kStartUpReady;
}

const char* ListFilePath() {
  if (!g_ListFileHost.empty()) {
    // A directory gone since the start leaves the list file no place.
    std::string dir;
    // Done once: the host path is cleared afterwards, and later calls return the stored text. When
    // the conversion fails, that text is the empty one set by PlaceListFile.
    if (platform::HostToDosPath(g_ListFileHost, &dir) == 0) MakeListFilePath(dir, g_Panel.listFilePath, kListFilePathSize);
    g_ListFileHost.clear();
  }
  return g_Panel.listFilePath;
}

}  // namespace zol
