// The rows of an archive listing: an entry's name in 12 cells and its time stamp.
#pragma once

#include "viewers/lzh_header.h"

namespace zol {

// Room for a listing row: 12 name cells, the stamp and the terminator.
constexpr int kListingRowSize = 48;

// The 12 cells of an entry name: an 8.3 name as the file pane lays it out,
// any other name as its first 12 cells, never half a character; control
// bytes shown as "?". Not terminated. With lower, ASCII capitals in small letters.
void EntryNameField(char dest[12], const char* name, int length, bool lower);

// "  YY-MM-DD HH:MM:SS": levels 0 and 1 from the MS-DOS words, level 2 from
// its count of seconds in local time.
void FormatEntryStamp(const LzhEntry& entry, char* out);

// The whole row, terminated.
void FormatListingRow(const LzhEntry& entry, bool lower, char out[kListingRowSize]);

// The listing of the archive at `path` into rows top + 1 onwards, at most
// `lines` of them from column 2. 1 when no archive is found there.
int ShowArchiveListing(const char* path, int16_t top, int16_t lines, bool lower);

}  // namespace zol
