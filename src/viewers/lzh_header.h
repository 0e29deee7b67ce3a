// One LZH header as the quick viewer reads it: the first 128 bytes from the
// header's start, taken apart without reading beyond them. Files come from
// anywhere, so every length in them is checked against the bytes at hand.
#pragma once
#include <cstdint>

namespace zol {

// A header is read as one block of this many bytes from its start.
constexpr int kLzhBlockSize = 128;
// A block shorter than this cannot hold a header.
constexpr int kLzhMinBlock = 21;

// Offsets in a header (all numbers little-endian).
constexpr int kLzhHeaderLength = 0;     // levels 0, 1: base header - 2; level 2: 16-bit total
constexpr int kLzhMethod = 2;           // "-", three characters, "-"
constexpr int kLzhCompressedSize = 7;   // 32-bit; level 1: with the extended headers
constexpr int kLzhTime = 15;            // MS-DOS time word (levels 0, 1)
constexpr int kLzhDate = 17;            // MS-DOS date word (levels 0, 1)
constexpr int kLzhSeconds = 15;         // level 2: 32-bit seconds since 1970
constexpr int kLzhLevel = 20;
constexpr int kLzhNameLength = 21;      // levels 0, 1
constexpr int kLzhName = 22;            // levels 0, 1
constexpr int kLzhLevel2FirstExt = 24;  // level 2: size of the first extended header
constexpr int kLzhMethodLength = 5;

// Extended header: a 16-bit size s at p (0 ends the chain), its type at
// p + 2, s - 3 bytes of data from p + 3, the next size at p + s.
constexpr int kLzhExtType = 2;
constexpr int kLzhExtData = 3;
constexpr uint8_t kLzhExtName = 0x01;
constexpr uint8_t kLzhExtUnixTime = 0x54;

struct LzhEntry {
  const char* name;   // inside the block; not terminated
  int nameLength;     // 0: the header names no file (a directory entry)
  uint8_t level;
  uint16_t time, date;  // levels 0, 1
  uint32_t seconds;     // level 2
  // Where the next header starts; 0 when this one is the last to be read
  // (its next position would not move forward or lies beyond the file).
  uint32_t next;
};

// Takes apart the n bytes read at `position` of a file of `fileSize` bytes.
// False when they end the listing (too short, length byte 0, a level other
// than 0, 1 or 2).
bool LzhParseHeader(const uint8_t* block, int n, uint32_t position, uint32_t fileSize, LzhEntry* out);

// The data of the first extended header of `type` in the chain whose first
// size word is at `sizeAt`, all of it inside the first `limit` bytes of the
// block (a header that reaches beyond is cut there). False when none.
bool LzhFindExtHeader(const uint8_t* block, int limit, int sizeAt, uint8_t type, const uint8_t** data, int* length);

// Where the extended headers of a parsed header begin (-1 for none), and
// how many bytes of the block they may use.
int LzhExtStart(const uint8_t* block, int n, int* limit);

}  // namespace zol
