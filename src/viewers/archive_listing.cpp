/*
 * Turns the entries of an LZH archive into text rows and puts them on the screen.
 * ShowArchiveListing opens the archive, takes one entry at a time and has FormatListingRow join
 * its name field and stamp in one buffer. The open archive is state held by the reader, so LzhNext
 * runs only after a successful LzhOpen, and LzhClose follows the loop.
 */
#include "viewers/archive_listing.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "panel/textformat.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"
#include "viewers/lzh_reader.h"

namespace zol {

namespace {

constexpr int kNameCells = 12;
constexpr int kBaseMax = 8;
constexpr int kExtensionMax = 3;

// The limit of 8 + 1 + 3 bytes also lets EntryNameField copy an accepted name and its terminator
// into 13 bytes.
bool IsDosName(const char* name, int length) {
  const void* dot = std::memchr(name, '.', size_t(length));
  const int base = dot ? int(static_cast<const char*>(dot) - name) : length;
  const int extension = dot ? length - base - 1 : 0;
  if (base == 0 || base > kBaseMax || extension > kExtensionMax) return false;
  // "a.b.c" has three bytes after its first dot and passes the length test; the second dot refuses
  // it.
  if (dot && std::memchr(static_cast<const char*>(dot) + 1, '.', size_t(extension))) return false;
  for (int i = 0; i < length; ++i)
    if (uint8_t(name[i]) <= ' ') return false;
  return true;
}

}  // namespace

void EntryNameField(char dest[12], const char* name, int length, bool lower) {
  std::memset(dest, ' ', kNameCells);
  if (length <= 0) return;
  if (IsDosName(name, length)) {
    char text[kNameCells + 1];
    std::memcpy(text, name, size_t(length));
    text[length] = 0;
    FormatNameField(dest, text, lower);
    return;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(name);
  for (int i = 0; i < length && i < kNameCells;) {
    if (i + 1 < length && platform::IsSjisLeadStrict(bytes[i]) && platform::IsSjisTrail(bytes[i + 1])) {
      // A pair starting in cell 11 would write past the field, so that cell stays blank.
      if (i + 2 > kNameCells) break;
      dest[i] = name[i];
      dest[i + 1] = name[i + 1];
      i += 2;
      continue;
    }
    dest[i] = bytes[i] < ' ' ? '?' : name[i];
    ++i;
  }
  if (lower) LowerAsciiSjis(dest, kNameCells);
}

void FormatEntryStamp(const LzhEntry& entry, char* out) {
  int16_t t[6];
  if (entry.level == 2) {
    const std::time_t seconds = std::time_t(entry.seconds);
    std::tm local{};
    // A failed conversion leaves zeroed fields, which print as 00-01-00 and midnight.
    if (!localtime_r(&seconds, &local)) local = std::tm{};
    t[0] = int16_t(local.tm_year + 1900);
    t[1] = int16_t(local.tm_mon + 1);
    t[2] = int16_t(local.tm_mday);
    t[3] = int16_t(local.tm_hour);
    t[4] = int16_t(local.tm_min);
    t[5] = int16_t(local.tm_sec);
  } else {
    UnpackDosTime(t, entry.date, entry.time);
  }
  // Every field is cut to its two digits: a damaged stamp cannot widen the row.
  std::snprintf(out, kListingRowSize - kNameCells, "  %02d-%02d-%02d %2d:%02d:%02d", t[0] % 100, t[1] % 100,
                t[2] % 100, t[3] % 100, t[4] % 100, t[5] % 100);
}

void FormatListingRow(const LzhEntry& entry, bool lower, char out[kListingRowSize]) {
  EntryNameField(out, entry.name, entry.nameLength, lower);
  // The name field has no terminator: the stamp must start at cell 12, and its terminator ends the
  // row.
  FormatEntryStamp(entry, out + kNameCells);
}

int ShowArchiveListing(const char* path, int16_t top, int16_t lines, bool lower) {
  if (LzhOpen(path) != kLzhOpened) return 1;
  LzhEntry entry;
  // The row limit is tested first, so no further entry is read once the rows are used up.
  for (int16_t r = 0; r < lines && LzhNext(&entry); ++r) {
    char row[kListingRowSize];
    FormatListingRow(entry, lower, row);
    PutText(2, int16_t(top + 1 + r), row);
  }
  LzhClose();
  return 0;
}

}  // namespace zol
