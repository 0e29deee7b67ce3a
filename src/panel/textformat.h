// Texts of the file rows and the status line.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zol {

// Longest FormatThousands text: a sign, 19 digits and 6 commas, and a NUL.
constexpr size_t kThousandsSize = 28;

// The value in decimal with a comma every three digits ("0", "1,234,567").
// 64 bits wide, so that disk figures past 4 GB come out whole.
void FormatThousands(int64_t value, char* text);

// A byte figure in at most `width` cells (width < kThousandsSize): grouped
// when that fits, else the plain digits, else grouped in K, M, G or T units
// of 1024 with the letter after it. A cut figure would read as a smaller one.
void FormatBytesToFit(uint64_t value, int width, char* text);

// out[0..5] = year, month, day, hour, minute, second of a packed MS-DOS stamp.
void UnpackDosTime(int16_t out[6], uint16_t date, uint16_t time);

// The 12 cells of a name: the part before the first "." from cell 0, the "."
// and the rest from cell 8; spaces elsewhere. Not terminated. With lower,
// ASCII capitals become small letters (double-byte characters untouched).
void FormatNameField(char dest[12], const char* name, bool lower = false);

// ASCII capitals of n bytes (or up to the NUL when n is SIZE_MAX) turned into
// small letters, skipping both bytes of every double-byte character (lead
// bytes 81h-9Fh and E0h-EBh).
void LowerAsciiSjis(char* text, size_t n = SIZE_MAX);

}  // namespace zol
