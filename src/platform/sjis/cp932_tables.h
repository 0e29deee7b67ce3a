// CP932 <-> Unicode as tables in the program's read-only data, made at build
// time from the C library's own converter (table/make_cp932_tables.cpp), so
// that the conversions give what the C library gives without loading its
// converter module and buffers into every process. Only the pages of the
// tables a session's text reaches become resident.
#pragma once
#include <cstdint>

namespace platform::cp932 {

// Bytes 00h-7Fh are ASCII both ways (the generator checks it).
constexpr char16_t kNoChar = 0;  // no character (U+0000 is ASCII)

// A single byte 80h-FFh: its character.
extern const char16_t kSingle[128];

// A double-byte code: lead 81h-9Fh, E0h-FCh (kLeadCount of them), trail
// 40h-FCh (kTrailCount, 7Fh included as a hole).
constexpr int kLeadCount = 0x1F + 0x1D;
constexpr int kTrailFirst = 0x40;
constexpr int kTrailCount = 0xFC - 0x40 + 1;
extern const char16_t kDouble[kLeadCount][kTrailCount];

// Unicode U+0080-U+FFFF to CP932: kPageOf[high byte] is 0 where no character
// of that 256-character page has a CP932 form, else 1 + its row in kPages,
// which holds the code (a single byte below 100h, else lead * 100h + trail;
// 0 for none).
extern const uint8_t kPageOf[256];
extern const uint16_t kPages[][256];

}  // namespace platform::cp932
