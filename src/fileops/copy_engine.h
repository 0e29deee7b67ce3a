// CopyOneFile: the one place where file data is copied. It applies the
// same-name policy, refuses a new file that cannot fit before touching
// anything, and carries the source's time stamp and attributes over.
//
// The copy is written into a temporary beside the destination and put in
// place only when it is complete: whatever the result, the destination is
// either the finished copy or exactly what it was before.
#pragma once
#include <cstdint>

namespace zol {

// What to do when the destination exists.
enum SameNamePolicy : int16_t {
  SameNameUnasked = -1,  // the user was not asked yet: as SameNameOverwrite
  SameNameNewer = 0,     // only when the source's stamp is later
  SameNameOverwrite = 1,
  SameNameSkip = 2,
};

enum CopyResult : int16_t {
  CopyAborted = -1,       // ESC held and the user chose to stop the series
  CopyDone = 0,
  CopyNoMemory = 1,       // no transfer buffer
  CopyOpenFailed = 2,     // source not opened, destination not created (or read-only)
  CopyDiskFull = 3,       // too little room (before the copy), or a short write
  CopySourceMissing = 5,
  CopySameTime = 6,       // SameNameNewer, equal stamps
  CopyTargetNewer = 7,    // SameNameNewer, the destination is later
  CopyTargetExists = 8,   // SameNameSkip
};

// Told how far a copy is, after every block written.
struct CopyProgress {
  virtual ~CopyProgress() = default;
  virtual void Advance(uint64_t done, uint64_t total) = 0;
};

// Full MS-DOS paths. Callers skip a destination that is the source itself.
CopyResult CopyOneFile(const char* destination, const char* source, int16_t policy,
                       CopyProgress* progress = nullptr);

// The transfer buffer's largest size: 4095 paragraphs, halved while refused.
constexpr uint16_t kCopyBufferParagraphs = 4095;

}  // namespace zol
