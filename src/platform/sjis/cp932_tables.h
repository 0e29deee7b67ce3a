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

// Unicode U+0000-U+FFFF to CP932, packed, as most characters have no CP932
// form: bit (cp % 64) of kHas[cp / 64] tells whether cp has one; its code is
// then kCodes[kCodesBefore[cp / 64] + the set bits below it in that word] (a
// single byte below 100h, else lead * 100h + trail).
constexpr int kWords = 0x10000 / 64;
extern const uint64_t kHas[kWords];
extern const uint16_t kCodesBefore[kWords];
extern const uint16_t kCodes[];

}  // namespace platform::cp932
