// Shift-JIS (CP932) as the system's own text, and its conversion to and from
// the host's UTF-8 (as the C library's converter does it, from tables of our
// own).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Lead byte: 81h-9Fh or E0h-FCh as CP932 has them (the system itself uses up
// to EBh, see IsSjisLeadStrict). Trail byte: 40h-FCh except 7Fh. Inline: the
// name, path and listing code asks for every byte it walks.
inline bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsSjisLeadStrict(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEB); }  // 81h-9Fh, E0h-EBh
inline bool IsSjisTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Length in bytes of the character starting at s[i] (1 or 2); a lead byte
// without a valid trail byte (also at the end) counts as 1. Leads are taken in
// the full CP932 range, so that names converted from the host with IBM
// extension characters (FAh-FCh) are never split either.
inline size_t SjisCharLen(std::string_view s, size_t i) {
  return i + 1 < s.size() && IsSjisLead(uint8_t(s[i])) && IsSjisTrail(uint8_t(s[i + 1])) ? 2 : 1;
}

// Bytes a UTF-8 character refused at s[i] takes (at least 1): its lead byte
// and the continuation bytes that follow it, so that the rest is still
// converted after it.
size_t Utf8RefusedLength(std::string_view s, size_t i);

// Shift-JIS double-byte code (lead in the high byte) <-> JIS X 0208 code
// (first byte high). Both are the plain arithmetic mappings.
uint16_t SjisToJisCode(uint16_t sjis);
uint16_t JisToSjisCode(uint16_t jis);

// Unicode for a JIS X 0208 code through CP932 (NEC row 13, IBM extensions
// included); 0 when the code has no character.
char32_t JisToUnicode(uint16_t jis);
// Unicode for a single-byte CP932 code (ASCII, half-width katakana A1h-DFh);
// 0 for bytes that are not characters in CP932.
char32_t SjisByteToUnicode(uint8_t b);

// Whole strings. Invalid bytes never stop a conversion: SjisToUtf8 puts
// U+FFFD for them. Utf8ToSjis returns false (and converts what it can, '?'
// for the rest) when some character has no CP932 form or the input is not
// valid UTF-8.
std::string SjisToUtf8(std::string_view sjis);
bool Utf8ToSjis(std::string_view utf8, std::string* out);

// One code point as UTF-8 (1 to 4 bytes; no checks on surrogates).
std::string CodepointToUtf8(char32_t cp);

// The program's UTF-8 literals, turned into Shift-JIS once and kept: the
// returned pointer stays valid for the life of the program.
const char* Sj(const char* utf8_literal);

}  // namespace platform
