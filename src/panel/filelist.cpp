#include "panel/filelist.h"

#include <cstring>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/memory/memory.h"

namespace zol {

FileListState g_FileList;

namespace {

void RefuseUnreadable() {
  g_FileList.unreadable = true;
  if (Cfg().BeepFlg != 0) platform::DosPutChar(0x07);
}

// Only a directory that has itself gone is gone: a pattern that names no
// entry (a path in it, a blank) is not found either, and taking that for a
// vanished directory would leave and rescan for ever, the pattern unchanged.
bool DirectoryGone() {
  constexpr char kEveryEntry[] = "*.*";
  platform::DosDta dta{};
  return platform::DosFindFirst(kEveryEntry, platform::kAttrDirectory, &dta) == platform::kDosErrPathNotFound;
}

}  // namespace

FileEntry* FileEntries() { return reinterpret_cast<FileEntry*>(platform::FarPtr(g_Panel.fileList)); }

int16_t ReadFileList(const char* pattern, uint16_t mask) {
  g_FileList.count = 0;
  g_FileList.listHead = 0;
  g_FileList.cut = false;
  g_FileList.unreadable = false;
  g_FileList.gone = false;
  platform::DosDta dta{};
  int r = platform::DosFindFirst(pattern, uint8_t(mask), &dta);
  if (r != 0) {
    if (r == platform::kDosErrAccessDenied) RefuseUnreadable();
    g_FileList.gone = r == platform::kDosErrPathNotFound && DirectoryGone();
    return 0;
  }
  const int16_t capacity = Cfg().FilesMax;
  FileEntry* entries = FileEntries();
  int16_t count = 0;
  for (;;) {
    if (!(dta.attr & platform::kAttrDirectory)) {
      if (count == capacity) {
        g_FileList.cut = true;  // the list is full and another file is there
        break;
      }
      FileEntry& e = entries[count];
      e.mark = 0;
      e.attribute = dta.attr;
      e.time = dta.time;
      e.date = dta.date;
      e.link = platform::DosDtaLink(&dta);
      // A link that leads nowhere has no size of its own to show or add up.
      const uint64_t size = EntryIsBrokenLink(e) ? 0 : platform::DosDtaFullSize(&dta);
      e.size = uint32_t(size);
      e.sizeHigh = uint32_t(size >> 32);
      std::memcpy(e.name, dta.name, sizeof e.name);
      e.name[sizeof e.name - 1] = 0;
      e.previous = int16_t(count - 1);
      e.next = kNoEntry;
      if (count > 0) entries[count - 1].next = count;
      ++count;
    }
    if ((r = platform::DosFindNext(&dta)) != 0) break;
  }
  if (r == platform::kDosErrAccessDenied) RefuseUnreadable();
  g_FileList.count = count;
  return count;
}

int16_t FindEntryByName(const char* name) {
  const FileEntry* entries = FileEntries();
  for (int16_t i = 0; i < g_FileList.count; ++i)
    if (std::strcmp(entries[i].name, name) == 0) return i;
  return 0;
}

uint64_t SumFileSizes() {
  uint64_t total = 0;
  const FileEntry* entries = FileEntries();
  for (int16_t i = 0; i < g_FileList.count; ++i) total += EntrySize(entries[i]);
  return total;
}

int16_t FirstInListOrder() {
  const FileEntry* entries = FileEntries();
  for (int16_t i = 0; i < g_FileList.count; ++i)
    if (entries[i].previous == kNoEntry) return i;
  return kNoEntry;
}

}  // namespace zol
