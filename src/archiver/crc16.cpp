/*
 * Computes the CRC bytewise from a table built at compile time; passing each result on as the next
 * crc lets data arrive in pieces.
 */
#include "archiver/crc16.h"

#include <array>

namespace archiver {
namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t r = uint16_t(i);
    // A001h is 8005h with its bits reversed, to suit the right shift.
    for (int k = 0; k < 8; ++k) r = (r & 1) ? uint16_t((r >> 1) ^ 0xA001) : uint16_t(r >> 1);
    table[i] = r;
  }
  return table;
}
constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint16_t Crc16Update(uint16_t crc, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) crc = uint16_t(kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace archiver
