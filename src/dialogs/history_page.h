// The layout of the history page "_ZOLHIS_": one 16 KiB EMS page kept by the
// driver across runs, split into the areas of the input fields that keep a
// history. The areas fill the page exactly; the layout must not change, or
// the histories of a running driver would be read with the wrong bounds.
//
// An area holds entries oldest first: a length byte L (1-255) and L bytes of
// text without a NUL; a length byte 0 ends the list.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zol {

struct HistoryPage {
  uint8_t commandLine[8192];  // dialog 9
  uint8_t parameter1[2048];   // dialog 21, first parameter
  uint8_t parameter2[2048];
  uint8_t parameter3[2048];
  uint8_t newName[512];     // dialog 13
  uint8_t destName[512];    // dialog 28
  uint8_t searchDir[512];   // dialog 29
  uint8_t searchFile[512];  // dialog 34
};

static_assert(sizeof(HistoryPage) == 16384);
static_assert(offsetof(HistoryPage, commandLine) == 0x0000);
static_assert(offsetof(HistoryPage, parameter1) == 0x2000);
static_assert(offsetof(HistoryPage, parameter2) == 0x2800);
static_assert(offsetof(HistoryPage, parameter3) == 0x3000);
static_assert(offsetof(HistoryPage, newName) == 0x3800);
static_assert(offsetof(HistoryPage, destName) == 0x3A00);
static_assert(offsetof(HistoryPage, searchDir) == 0x3C00);
static_assert(offsetof(HistoryPage, searchFile) == 0x3E00);

constexpr int kHistoryMaxEntries = 255;

}  // namespace zol
