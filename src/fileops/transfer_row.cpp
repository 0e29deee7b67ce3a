/*
 * Draws the last screen row during a transfer: a label at the left, then the source path padded to
 * the full width, with a percentage at the right end once a file has taken long enough.
 * RowProgress is handed to the copy engine, which reports bytes done, and it redraws only when its
 * two time limits allow.
 */
#include "fileops/transfer_row.h"

#include <cstdio>
#include <cstring>

#include "core/panelstate.h"
#include "platform/clock/clock.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

int16_t LastRow() { return int16_t(g_Panel.screenRows - 1); }

constexpr int kPercentCells = 5;  // " 100%"

void PutCells(const char* cells) {
  BlankRect(kTransferPathColumn, LastRow(), 79, LastRow());
  SetAttrRect(kTransferPathColumn, LastRow(), 79, LastRow(), kAttrNormal);
  PutText(kTransferPathColumn, LastRow(), cells);
}

}  // namespace

void ShowTransferLabel(bool moving) {
  ClearRect(0, LastRow(), 79, LastRow());
  PutTextAttr(0, LastRow(), platform::Sj(moving ? " 移動中  :" : "コピー中 :"), kTransferLabelAttr);
}

void TransferSourceCells(const char* path, int percent, char out[kTransferCells + 1]) {
  const size_t room = size_t(percent >= 0 ? kTransferCells - kPercentCells : kTransferCells);
  // Cut on a character boundary: never between the two bytes of one.
  size_t n = 0;
  const size_t len = std::strlen(path);
  while (n < len) {
    // A lead byte that ends the path counts as one cell, so the byte after it is not paired with
    // it.
    const size_t w = (n + 1 < len && IsKanjiPair(uint16_t(uint8_t(path[n]) << 8 | uint8_t(path[n + 1])))) ? 2 : 1;
    if (n + w > room) break;
    n += w;
  }
  std::memcpy(out, path, n);
  std::memset(out + n, ' ', size_t(kTransferCells) - n);
  if (percent >= 0) {
    char tail[8];
    // Capped at 100, the text is five characters wide, as in "  42%", and fills the reserved
    // cells.
    std::snprintf(tail, sizeof tail, "%4d%%", percent > 100 ? 100 : percent);
    std::memcpy(out + kTransferCells - kPercentCells, tail, kPercentCells);
  }
  out[kTransferCells] = 0;
}

void ShowTransferSource(const char* path) {
  char cells[kTransferCells + 1];
  TransferSourceCells(path, -1, cells);
  PutCells(cells);
}

// Only the pointer is kept, so the path must outlive this object.
RowProgress::RowProgress(const char* path) : path_(path), start_(platform::ClockMilliseconds()) {}

void RowProgress::Advance(uint64_t done, uint64_t total) {
  const uint32_t now = platform::ClockMilliseconds();
  if (now - start_ < kProgressDelayMs) return;
  // last_ means nothing before the first redraw, hence the test of shown_.
  if (shown_ && now - last_ < kProgressPaceMs) return;
  shown_ = true;
  last_ = now;
  // An empty file counts as finished, which also avoids dividing by zero.
  const int percent = total == 0 ? 100 : int(done * 100 / total);
  char cells[kTransferCells + 1];
  TransferSourceCells(path_, percent, cells);
  PutCells(cells);
}

}  // namespace zol
