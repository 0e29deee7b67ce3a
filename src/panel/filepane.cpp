/*
 * Lays out and draws the visible part of the file list. ShowFilePane puts the chosen entry on a
 * row, follows the links up and down from it to fill g_RowTable, shifts the table when the list
 * ends early on either side, and then draws from the table. The table outlives the call and tells
 * other code which entry each row shows. The list must have been read and linked before.
 */
#include "panel/filepane.h"

#include <cstdio>
#include <cstring>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "panel/textformat.h"
#include "panel/view.h"
#include "platform/dos/dos_types.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

// The text starts further left with a wider split: split 5 gives column 36. The star goes 12 cells
// in, on the first cell of the 11-cell size field, which is blank because a 32-bit size has at
// most 10 digits.
void DrawRow(int16_t row, int16_t entry, uint16_t view) {
  char text[64];
  FileRowText(text, entry, view, g_Panel.split);
  const FileEntry& e = EntryAt(entry);
  const uint16_t attr = e.mark ? Cfg().Colors[Color_Mark] : FileRowColour(e.attribute);
  const int16_t x = int16_t(41 - g_Panel.split);
  const int16_t y = int16_t(row + 2);
  PutTextAttr(x, y, text, attr);
  if ((Cfg().ViewMode & kViewMarkStar) && e.mark) PutText(int16_t(x + 12), y, "*");
}

// Entries before and after along the links.
int16_t Prev(int16_t e) { return EntryAt(e).previous; }
int16_t Next(int16_t e) { return EntryAt(e).next; }

}  // namespace

void FileRowText(char* out, int16_t entry, uint16_t view, int16_t split) {
  const FileEntry& e = EntryAt(entry);
  const bool lower = view & kViewLowerCase;
  char field[13];
  FormatNameField(field, e.name, lower);
  field[12] = 0;
  int16_t t[6];
  UnpackDosTime(t, e.date, e.time);
  // Sizes are unsigned: a file of 4 GB or more is FFFFFFFFh, not -1.
  const unsigned long size = e.size;
  if (split == 0) {
    std::snprintf(out, 64, "%s%11lu %02d-%02d-%02d %2d:%02d", field, size, t[0] % 100, t[1], t[2], t[3], t[4]);
    return;
  }
  char letters[5] = "____";
  if (e.attribute & platform::kAttrReadOnly) letters[0] = 'R';
  if (e.attribute & platform::kAttrHidden) letters[1] = 'H';
  if (e.attribute & platform::kAttrSystem) letters[2] = 'S';
  if (e.attribute & platform::kAttrArchive) letters[3] = 'A';
  if (lower) LowerAsciiSjis(letters);
  std::snprintf(out, 64, "%s%11lu %02d-%02d-%02d %2d:%02d %s", field, size, t[0] % 100, t[1], t[2], t[3], t[4],
                letters);
}

void DrawFileRow(int16_t row, int16_t entry) { DrawRow(row, entry, ViewOptions()); }

int16_t ShowFilePane(int16_t* rowInOut, int16_t entry) {
  const int16_t count = g_FileList.count;
  int16_t h = g_Panel.fileHeight;
  if (h > kMaxPaneRows) h = kMaxPaneRows;
  if (count <= 0) {
    g_FileList.byteTotal = 0;
    // The end mark on row 0 stops readers of the table before they use an entry of an older list.
    g_RowTable[0] = kNoEntry;
    ShowStatus(kFilePane, 0);
    PutTextAttr(int16_t(41 - g_Panel.split), 2, platform::Sj("ファイルがありません"), kAttrNormal);
    return kNoEntry;
  }
  ShowStatus(kFilePane, 0);
  if (h <= 0) return kNoEntry;

  int16_t row = *rowInOut;
  if (entry >= count) entry = int16_t(count - 1);
  if (entry < 0) entry = FirstInListOrder();
  if (row >= count) row = int16_t(count - 1);
  // A row from an older, taller layout (a restart on a smaller terminal).
  if (row >= h) row = int16_t(h - 1);
  if (row < 0) row = 0;
  // When the whole list fits, the row asked for is dropped and the entry's predecessors are
  // counted instead: the third of five entries lands on row 2, and the list starts at the top.
  if (count <= h) {
    row = 0;
    for (int16_t e = entry; Prev(e) != kNoEntry; e = Prev(e)) ++row;
  }

  int16_t* table = g_RowTable;
  table[row] = entry;
  for (int16_t r = int16_t(row - 1); r >= 0; --r) {
    int16_t above = Prev(table[r + 1]);
    if (above == kNoEntry) {
      // The first entry is on row r + 1: close the gap of r + 1 rows above it.
      const int16_t d = int16_t(r + 1);
      // With the list's second entry on row 4, the first is on row 3 and d is 3: two table items
      // move to rows 0 and 1, and row becomes 1.
      std::memmove(table, table + d, sizeof(int16_t) * size_t(row - d + 1));
      row = int16_t(row - d);
      break;
    }
    table[r] = above;
  }
  for (int16_t r = int16_t(row + 1); r < h; ++r) {
    int16_t below = Next(table[r - 1]);
    if (below != kNoEntry) {
      table[r] = below;
      continue;
    }
    if (count >= h) {
      // The last entry is on row r - 1: move it to the last row and fill the top.
      const int16_t d = int16_t(h - r);
      // With h 10 and the last entry on row 6, r is 7 and d is 3: rows 0 to 6 move to 3 to 9, then
      // rows 2 to 0 are filled backwards along the links. With at least h entries, those
      // predecessors exist.
      std::memmove(table + d, table, sizeof(int16_t) * size_t(r));
      for (int16_t k = int16_t(d - 1); k >= 0; --k) table[k] = Prev(table[k + 1]);
      row = int16_t(row + d);
    } else {
      table[r] = kNoEntry;
    }
    break;
  }

  const uint16_t view = ViewOptions();
  for (int16_t r = 0; r < h && table[r] != kNoEntry; ++r) DrawRow(r, table[r], view);
  *rowInOut = row;
  return table[0];
}

}  // namespace zol
