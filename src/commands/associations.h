// The extension table of the settings: which command RETURN runs on a file.
#pragma once
#include <cstdint>

namespace zol {

// Bytes of an entry that hold the extension (space-padded); the command
// follows them.
constexpr int kAssociationExtBytes = 3;

// The first entry of the extension table from `from` on whose first bytes,
// as many as the extension has, are the extension (so "B" finds "BAT");
// -1 when none is left before the empty entry that ends the table.
int16_t NextAssociation(const char* extension, int16_t from);

}  // namespace zol
