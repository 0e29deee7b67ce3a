// The 16-bit CRC of LZH archives (polynomial 8005h, reflected, start 0): over
// each entry's original data, and over a level-2 header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace archiver {

uint16_t Crc16Update(uint16_t crc, const void* data, size_t size);
inline uint16_t Crc16(std::string_view bytes) { return Crc16Update(0, bytes.data(), bytes.size()); }

}  // namespace archiver
