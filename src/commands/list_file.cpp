// The list file __TEMP__.ZOL: the marked files one per line, for commands
// that take the names of all of them at once ("@$@").
#include <algorithm>
#include <cstring>
#include <string>

#include "commands/command_list.h"
#include "commands/command_list_parts.h"
#include "common/configblock.h"
#include "core/panelstate.h"
#include "fileops/drive/criterr.h"
#include "panel/marks.h"
#include "platform/dos/dos.h"

namespace zol {

namespace {

// The whole text, every line ended by CR LF as text mode writes it.
int16_t ListText(std::string* text) {
  for (int16_t i = 0; i < g_Panel.markCount; ++i) {
    const MarkRecord& rec = MarkRecords()[i];
    if (rec.pathSlot < 0 || rec.pathSlot >= Cfg().MarkPathMax) continue;
    if (ResolveMarkDir(Cfg().PathOptimize, MarkPaths()[rec.pathSlot], text) != 0) return -1;
    *text += std::string(rec.name, strnlen(rec.name, sizeof rec.name));
    *text += "\r\n";
  }
  return 0;
}

bool WriteAll(uint16_t handle, const std::string& text) {
  constexpr size_t kChunk = 0x8000;
  for (size_t at = 0; at < text.size(); at += kChunk) {
    const uint16_t count = uint16_t(std::min(kChunk, text.size() - at));
    uint16_t done = 0;
    // A short write is a full disk: the list would name fewer files.
    if (platform::DosWrite(handle, text.data() + at, count, &done) != 0 || done != count) return false;
  }
  return true;
}

}  // namespace

int16_t WriteListFile(const char* path) {
  std::string text;
  if (ListText(&text) != 0) return -1;
  uint16_t handle = 0;
  const int created = platform::DosCreate(path, 0, &handle);
  TakeCritErr();  // an error here is answered by giving the command up
  if (created != 0) return -1;
  const bool written = WriteAll(handle, text);
  TakeCritErr();
  const bool closed = platform::DosClose(handle) == 0;
  if (written && closed) return 0;
  platform::DosDelete(path);
  TakeCritErr();
  return -1;
}

}  // namespace zol
