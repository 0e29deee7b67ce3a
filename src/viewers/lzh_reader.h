// The archive the quick viewer lists: an LZH archive, or a program with one
// behind its extraction code. One archive is open at a time, from LzhOpen to
// LzhClose, during one listing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "viewers/lzh_header.h"

namespace zol {

// LzhOpen results.
constexpr int kLzhOpened = 0;
constexpr int kLzhCannotOpen = 1;
constexpr int kLzhNoMemory = 2;
constexpr int kLzhNoHeader = 3;

// Where the archive's bytes come from: a file, or bytes in memory.
class LzhSource {
 public:
  virtual ~LzhSource() = default;
  // Up to n bytes from `position`; fewer at the end, -1 when reading fails.
  virtual int ReadAt(uint32_t position, uint8_t* buffer, int n) = 0;
  virtual uint32_t Size() = 0;
};

// Bytes in memory as an archive (they stay the caller's).
class LzhBytesSource : public LzhSource {
 public:
  LzhBytesSource(const uint8_t* data, size_t size);
  int ReadAt(uint32_t position, uint8_t* buffer, int n) override;
  uint32_t Size() override { return size_; }

 private:
  const uint8_t* data_;
  uint32_t size_;
};

// Opens the file (DOS path) and finds the first header: the first "-" that
// has another "-" four bytes on, two bytes before it.
int LzhOpen(const char* path);
// The same over bytes of another kind; `source` stays the caller's.
int LzhOpenSource(LzhSource* source);
// The next header's block (valid until the next call), its entry in *entry;
// null at the end of the archive.
const uint8_t* LzhNext(LzhEntry* entry);
void LzhClose();

// 1 when bytes 36 to 44 of the file are "LHA's SFX", else 0 (also when it
// cannot be opened or is shorter).
int IsLhaSfx(const char* path);

}  // namespace zol
