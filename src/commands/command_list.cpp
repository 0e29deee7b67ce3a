// BuildCommandList: the template cut into pieces, each piece expanded into
// its lines, the list file and its "del" line, all held to the block's size.
#include "commands/command_list.h"

#include <cstring>

#include "commands/command_list_parts.h"
#include "commands/expansion.h"
#include "commands/handover.h"
#include "common/configblock.h"
#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "core/startstate.h"
#include "platform/memory/memory.h"

namespace zol {

namespace {

// The macro texts' work area, an MS-DOS block for one expansion.
class MacroArea {
 public:
  MacroArea() { ok_ = platform::DosAllocate(kMacroAreaParagraphs, &segment_) == 0; }
  ~MacroArea() {
    if (ok_) platform::DosFree(segment_);
  }
  MacroArea(const MacroArea&) = delete;
  MacroArea& operator=(const MacroArea&) = delete;
  bool ok() const { return ok_; }
  char* bytes() const { return reinterpret_cast<char*>(platform::FarPtr(platform::FarAddr(segment_, 0))); }

 private:
  bool ok_ = false;
  uint16_t segment_ = 0;
};

std::string StartDir() {
  LauncherAccess access(LauncherAccess::kFirstPage);
  const char* dir = Launcher()->startDir;
  return std::string(dir, strnlen(dir, kStartDirSize));
}

}  // namespace

uint32_t CommandListLimit() { return LauncherBlockBytes(); }

int16_t ExpandCommandList(int16_t pane, int16_t row, const std::vector<std::string>& trailing, std::string* list) {
  MacroArea area;
  if (!area.ok()) return kListTooLarge;
  // The template is copied: its macro texts and pieces must not change it.
  const std::string text(CommandLine(), strnlen(CommandLine(), kCommandLineChars));
  std::vector<std::string> pieces;
  const int16_t cut = CutTemplate(text, area.bytes(), &pieces);
  if (cut != kListBuilt) return cut;

  Expansion exp(pane, row, StartDir(), LauncherCommandListOff(Cfg().TextBackup), CommandListLimit());
  for (const std::string& piece : pieces) {
    const int16_t r = exp.Piece(piece);
    if (r != kListBuilt) return r;
  }
  const char* listFile = ListFilePath();
  if (exp.usedListFile()) {
    if (g_Panel.markCount <= 0) return Expansion::NoMarksMessage();
    // Without a place for it the command would read another run's list.
    if (listFile[0] == 0) return kListAbandoned;
    const int16_t r = exp.AddLine(std::string("del ") + listFile);
    if (r != kListBuilt) return r;
  }
  for (const std::string& line : trailing) {
    const int16_t r = exp.AddLine(line);
    if (r != kListBuilt) return r;
  }
  // Written once the list is known to fit, so that no list file is left
  // behind without the line that deletes it.
  if (exp.usedListFile() && WriteListFile(listFile) != 0) return kListAbandoned;
  *list = exp.Finish();
  return kListBuilt;
}

void StoreCommandList(LauncherBlock* lb, const std::string& list) {
  std::memcpy(reinterpret_cast<char*>(lb) + LauncherCommandListOff(Cfg().TextBackup), list.data(), list.size());
}

int16_t BuildCommandList(int16_t pane, int16_t row, const std::vector<std::string>& trailing) {
  std::string list;
  const int16_t r = ExpandCommandList(pane, row, trailing, &list);
  if (r != kListBuilt) return r;
  // Mapped only now: a parameter's history borrows physical page 3, which
  // is the fourth launcher page too.
  LauncherAccess access(LauncherAccess::kAllPages);
  StoreCommandList(Launcher(), list);
  return kListBuilt;
}

}  // namespace zol
