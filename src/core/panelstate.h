// The global state of one run of ZOLMAIN, rebuilt by StartUp every time.
#pragma once
#include <cstdint>

#include "core/launcherblock.h"
#include "ems/ems.h"
#include "platform/dos/dos_critical.h"

namespace zol {

constexpr int kPathSize = 65;          // 64 bytes and a NUL
constexpr int kListFilePathSize = 78;  // 77 characters and a NUL
constexpr int kProgramDirSize = 80;

// Record sizes of the work arrays.
constexpr uint32_t kFileEntryBytes = 32;
constexpr uint32_t kTreeNodeBytes = 16;
constexpr uint32_t kMarkEntryBytes = 22;
constexpr uint32_t kMarkPathBytes = 70;
constexpr uint32_t kQvLineBytes = 37;

// The most records each array may hold, so that it stays one block below 64 KB.
constexpr int16_t kFilesMaxLimit = 2047;
constexpr int16_t kTreeMaxLimit = 4095;
constexpr int16_t kMarkMaxLimit = 2978;
constexpr int16_t kMarkPathMaxLimit = 936;
constexpr int16_t kQvLineLimit = 1770;

struct PanelState {
  // Launcher handle, EMS in use, launcher pages, history handle, history window.
  EmsState ems;
  uint32_t launcherBlock;  // far address of the LauncherBlock
  uint16_t restart;        // 1 when argument 1 had bit 15 set
  char programDir[kProgramDirSize];  // ends with "\"
  char currentPath[kPathSize];       // "X:\DIR..."
  char filePattern[kPatternSize];
  // Full path of __TEMP__.ZOL; empty when its directory gives no path of at
  // most 77 characters (commands that need the list file then refuse).
  char listFilePath[kListFilePathSize];
  int16_t screenRows;  // rows of the layout
  int16_t macroOriginX, macroOriginY;
  int16_t split;       // columns the tree pane gives to the file pane
  int16_t treeHeight, fileHeight;
  // Work arrays (far addresses of MS-DOS memory blocks).
  uint32_t fileList, tree, markList, markPathTable, qvLines;
  int16_t markCount;
  uint64_t markedBytes;  // 64 bits: no wrap past 4 GB
  int16_t treeTop, savedTreeTop;
  uint16_t PendingOp;  // kPending* bits: what RETURN carries out next
  uint16_t CritErrCode;
  platform::DosCriticalHandler savedCritVector;  // put back when ZOLMAIN ends
};
extern PanelState g_Panel;

// PanelState::PendingOp: set by the command that prepares the operation
// (copy, move, unpack, directory copy), carried out by RETURN.
constexpr uint16_t kPendingCopy = 0x0001;
constexpr uint16_t kPendingMove = 0x0002;
constexpr uint16_t kPendingTempMark = 0x0004;  // the command marked the cursor file itself
constexpr uint16_t kPendingDirCopy = 0x0008;
constexpr uint16_t kPendingUnpack = 0x0010;
constexpr uint16_t kPendingRename = 0x0200;    // copy under names made from RenamePattern

// The directory a copy, move or unpack was started from (full path, at most
// 64 bytes and a NUL), where the panel returns with PathRestore; the
// directory commands and the search set it too.
extern char SavedDir[kPathSize];

// The critical-error handler StartUp installs on interrupt 24h (null: none;
// the vector found at start is still saved and put back on leaving).
extern platform::DosCriticalHandler g_CritErrHandler;

// The LauncherBlock as a host pointer; only inside a LauncherAccess.
LauncherBlock* Launcher();

// Pane boxes of the layout: the two boxes share column 40 - split.
inline int16_t TreePaneRight() { return int16_t(40 - g_Panel.split); }

}  // namespace zol
