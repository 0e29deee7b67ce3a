// The file list: the plain files of the panel's current directory, read with
// the panel's pattern and attribute mask into the work array of FilesMax
// records, chained by a doubly linked list whose order is the display order.
// Sorting only relinks the chain; entry numbers stay until the next read.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zol {

constexpr int16_t kNoEntry = -1;

// The fields in an order that keeps each one aligned (so that a reference to
// one is always sound) inside the 32 bytes StartUp allocates per entry.
struct FileEntry {
  uint32_t size;
  uint16_t time;      // packed MS-DOS time
  uint16_t date;      // packed MS-DOS date
  int16_t previous;   // entry before this one in list order, -1 for the first
  int16_t next;       // entry after this one, -1 for the last
  int16_t spare[2];   // -1 after a read
  uint8_t mark;       // 1 while marked
  uint8_t attribute;  // 01h read-only, 02h hidden, 04h system, 20h archive
  char name[13];      // 8.3 name as MS-DOS returns it
  uint8_t unused;
};
static_assert(sizeof(FileEntry) == 32);
static_assert(offsetof(FileEntry, previous) == 8);
static_assert(offsetof(FileEntry, mark) == 16);
static_assert(offsetof(FileEntry, name) == 18);

// What the panel knows of its file list besides the array itself.
struct FileListState {
  int16_t count;        // entries read, 0 .. FilesMax
  int16_t listHead;     // first entry in list order
  uint64_t byteTotal;   // sum of the sizes of all entries (64 bits: no wrap past 4 GB)
  int16_t cursorRow;    // the file cursor as last noted: its row in the pane
  int16_t cursorEntry;  // and the entry shown on that row
  bool cut;             // more files matched than FilesMax: the list holds the first ones
};
extern FileListState g_FileList;

// The work array (g_Panel.fileList).
FileEntry* FileEntries();
inline FileEntry& EntryAt(int16_t i) { return FileEntries()[i]; }

// Reads the current directory with the pattern and mask (10h is always
// meant to be in it; directories are dropped). Returns the count, also left
// in g_FileList.count; the entries are linked in the order MS-DOS returned them.
// g_FileList.cut tells whether files were left out for want of room.
int16_t ReadFileList(const char* pattern, uint16_t mask);

// Number of the first entry whose name equals `name` byte for byte; 0 when
// there is none (the same as for entry 0, as callers expect).
int16_t FindEntryByName(const char* name);

// Sum of the sizes of entries 0 .. count - 1.
uint64_t SumFileSizes();

// The entry whose previous link is -1, found by scanning from entry 0; -1 for
// an empty list.
int16_t FirstInListOrder();

}  // namespace zol
