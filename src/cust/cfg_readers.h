// The readers of ZOL.CFG: each looks its key up from the first line on (so
// keys may stand in any order), fills its field, and on failure appends its
// message (Shift-JIS) and returns false. The key's line is the first whose
// beginning equals the key, ASCII case ignored: a key that begins a longer
// one (Color_Tree, Color_TreeRev) must stand before it.
#pragma once
#include <cstdint>
#include <string>

#include "common/configblock.h"
#include "cust/cfg_text.h"

namespace zol {

// The longest values the slots take with their terminator.
constexpr int kCommandMax = kCommandLen - 1;     // 31
constexpr int kExtCommandMax = kExtEntryLen - 4;  // 60: three bytes of extension, then the command and its NUL
constexpr int kMacroMax = kMacroEntryLen - 1;     // 63
constexpr int kTreePathMax = kTreePathLen - 1;    // 64 with the appended backslash

// The key's line; null when no line begins with the key.
const CfgLine* FindKeyLine(const CfgText& cfg, const char* key);

bool ReadCommandString(const CfgText& cfg, const char* key, char (&slot)[kCommandLen], std::string* msg);
// Eight characters, the first for bit 7; "1" sets a bit, anything else (and a
// missing character) leaves it 0.
bool ReadBitPattern(const CfgText& cfg, const char* key, uint8_t* value, std::string* msg);
// A decimal number, optionally signed; its low 16 bits.
bool ReadNumber(const CfgText& cfg, const char* key, uint16_t* value, std::string* msg);
// Exactly 32 characters "0" or "1", the first for bit 31.
bool ReadDriveMask(const CfgText& cfg, const char* key, uint32_t* value, std::string* msg);
// Text up to the first space or tab, ending in a backslash when not empty.
bool ReadPath(const CfgText& cfg, const char* key, char (&slot)[kTreePathLen], std::string* msg);

// Lines ".EXT command": the first 64 fill the table in order, the rest of
// the table is emptied.
bool ReadExtensionLines(const CfgText& cfg, char (&table)[kExtEntries][kExtEntryLen], std::string* msg);
// Lines "@L command": the macro of letter L (A-Z, a-z); a later line for a
// letter replaces an earlier one; letters without a line are empty.
bool ReadMacroLines(const CfgText& cfg, char (&table)[kMacroEntries][kMacroEntryLen], std::string* msg);

}  // namespace zol
