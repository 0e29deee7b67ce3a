#include "panel/filelist.h"

#include <cstring>

#include "common/configblock.h"
#include "core/panelstate.h"
#include "platform/dos/dos.h"
#include "platform/memory/memory.h"

namespace zol {

FileListState g_FileList;

FileEntry* FileEntries() { return reinterpret_cast<FileEntry*>(platform::FarPtr(g_Panel.fileList)); }

int16_t ReadFileList(const char* pattern, uint16_t mask) {
  g_FileList.count = 0;
  g_FileList.listHead = 0;
  g_FileList.cut = false;
  platform::DosDta dta{};
  int r = platform::DosFindFirst(pattern, uint8_t(mask), &dta);
  if (r != 0) return 0;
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
      e.size = dta.size;
      std::memcpy(e.name, dta.name, sizeof e.name);
      e.name[sizeof e.name - 1] = 0;
      e.previous = int16_t(count - 1);
      e.next = kNoEntry;
      if (count > 0) entries[count - 1].next = count;
      e.spare[0] = e.spare[1] = -1;
      ++count;
    }
    if (platform::DosFindNext(&dta) != 0) break;
  }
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
  for (int16_t i = 0; i < g_FileList.count; ++i) total += entries[i].size;
  return total;
}

int16_t FirstInListOrder() {
  const FileEntry* entries = FileEntries();
  for (int16_t i = 0; i < g_FileList.count; ++i)
    if (entries[i].previous == kNoEntry) return i;
  return kNoEntry;
}

}  // namespace zol
