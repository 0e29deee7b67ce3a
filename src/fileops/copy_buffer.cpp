/*
 * Tries 4095, 2047, 1023 and so on paragraphs until DOS grants a block; if even one is refused,
 * paragraphs_ stays 0 and the destructor frees nothing.
 */
#include "fileops/copy_buffer.h"

#include "platform/memory/memory.h"

namespace zol {

TransferBuffer::TransferBuffer(uint16_t paragraphs) {
  for (uint16_t p = paragraphs; p != 0; p = uint16_t(p / 2)) {
    if (platform::DosAllocate(p, &segment_) == 0) {
      paragraphs_ = p;
      return;
    }
  }
}

TransferBuffer::~TransferBuffer() {
  if (paragraphs_ != 0) platform::DosFree(segment_);
}

uint8_t* TransferBuffer::data() const { return platform::FarPtr(platform::FarAddr(segment_, 0)); }

}  // namespace zol
