// The launcher's record, reached through argument 2. It belongs to the
// launcher; with EMS it lies in the launcher's pages, which must be mapped
// around every access (LauncherAccess, core/launcher_access.h). The launcher
// includes this header too: it stays free of anything but the standard
// library.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

namespace zol {

static_assert(std::endian::native == std::endian::little, "the block is stored little-endian");

// Argument 1 of ZOLMAIN.EXE: the launcher's EMS handle, kNoEmsHandle when
// the block lies in conventional memory; bit 15 set on every restart.
constexpr uint16_t kNoEmsHandle = 0x7FFF;
constexpr uint16_t kLbRestartBit = 0x8000;

// Request word (offset 00h): what the launcher does after ZOLMAIN ends.
constexpr int16_t kRequestQuit = 0;
constexpr int16_t kRequestRunList = 1;       // run the command list, wait for a key, start ZOLMAIN again
constexpr int16_t kRequestShell = -1;
constexpr int16_t kRequestRunListView = -2;  // the same without waiting for a key

// View options (offset 0Ah).
constexpr uint16_t kViewNarrowTree = 0x0001;    // split 5, attribute letters in file rows
constexpr uint16_t kViewScreenRows = 0x0002;    // clear: the layout counts one row more
constexpr uint16_t kViewPatternInPath = 0x0004;
constexpr uint16_t kViewQuick = 0x0008;
constexpr uint16_t kViewMarkStar = 0x0010;      // read from the ConfigBlock, not from here
constexpr uint16_t kViewLowerCase = 0x0020;

constexpr int kPatternSize = 14;   // 12 characters and a NUL
constexpr int kStartDirSize = 64;

struct LauncherBlock {
  int16_t request;          // 00h
  int16_t activePane;       // 02h: 0 tree pane, 1 file pane
  int16_t fileCursorRow;    // 04h
  int16_t fileCursorEntry;  // 06h
  int16_t macroCursor;      // 08h: 0-25
  uint16_t viewOptions;     // 0Ah
  char filePattern[kPatternSize];  // 0Ch
  uint8_t sortKeys[4];      // 1Ah
  char startDir[kStartDirSize];    // 1Eh: full path current at the first start
  // 5Eh: the saved screen (with TextBackup), then the command list.
};
static_assert(sizeof(LauncherBlock) == 0x5E);
static_assert(offsetof(LauncherBlock, request) == 0x00);
static_assert(offsetof(LauncherBlock, activePane) == 0x02);
static_assert(offsetof(LauncherBlock, fileCursorRow) == 0x04);
static_assert(offsetof(LauncherBlock, fileCursorEntry) == 0x06);
static_assert(offsetof(LauncherBlock, macroCursor) == 0x08);
static_assert(offsetof(LauncherBlock, viewOptions) == 0x0A);
static_assert(offsetof(LauncherBlock, filePattern) == 0x0C);
static_assert(offsetof(LauncherBlock, sortKeys) == 0x1A);
static_assert(offsetof(LauncherBlock, startDir) == 0x1E);

constexpr uint16_t kLbSavedScreenOff = 0x5E;
constexpr uint16_t kLbSavedScreenSize = 16000;  // 80 columns x 50 rows x 4 bytes
constexpr uint16_t kLbCommandListPlainOff = 0x5E;
constexpr uint16_t kLbCommandListBackupOff = 0x3EDE;
static_assert(kLbSavedScreenOff + kLbSavedScreenSize == kLbCommandListBackupOff);
// Bytes of the block that ZOLMAIN may touch at the least (one EMS page, or the
// launcher's block in conventional memory).
constexpr uint32_t kLbMinSize = 16384;

// Offset of the command list: after the saved screen when TextBackup is set.
constexpr uint16_t LauncherCommandListOff(int16_t textBackup) {
  return textBackup ? kLbCommandListBackupOff : kLbCommandListPlainOff;
}

}  // namespace zol
