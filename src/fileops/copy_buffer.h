// The transfer buffer of one copy: a block of the machine's conventional
// memory, as large as one segment allows and halved while it is refused,
// given back when the copy ends.
#pragma once
#include <cstdint>

namespace zol {

class TransferBuffer {
 public:
  explicit TransferBuffer(uint16_t paragraphs);
  ~TransferBuffer();
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;

  bool ok() const { return paragraphs_ != 0; }
  uint16_t bytes() const { return uint16_t(paragraphs_ * 16u); }
  uint8_t* data() const;

 private:
  uint16_t segment_ = 0;
  uint16_t paragraphs_ = 0;
};

}  // namespace zol
