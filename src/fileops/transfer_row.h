// The last row while files are copied or moved: "コピー中 :" or " 移動中  :",
// the source path from column 11, and for a file that takes a while how far
// it is, so that a long copy never looks hung.
#pragma once
#include <cstdint>

#include "fileops/copy_engine.h"

namespace zol {

constexpr int16_t kTransferPathColumn = 11;
constexpr uint16_t kTransferLabelAttr = 0x00C1;  // yellow
constexpr uint32_t kProgressDelayMs = 500;       // a file shows its progress after this long
constexpr uint32_t kProgressPaceMs = 100;        // and redraws it at most this often

// Clears the last row and writes the label.
void ShowTransferLabel(bool moving);
// Columns 11 to 79: the source path.
void ShowTransferSource(const char* path);

// The text of columns 11 to 79 (69 cells and a NUL): the path, and with
// percent >= 0 the percentage at the right end, the path cut before it on a
// character boundary.
constexpr int kTransferCells = 80 - kTransferPathColumn;
void TransferSourceCells(const char* path, int percent, char out[kTransferCells + 1]);

// The progress of one file on the last row, paced by the machine's clock.
class RowProgress : public CopyProgress {
 public:
  explicit RowProgress(const char* path);
  void Advance(uint64_t done, uint64_t total) override;

 private:
  const char* path_;
  uint32_t start_;
  uint32_t last_ = 0;
  bool shown_ = false;
};

}  // namespace zol
