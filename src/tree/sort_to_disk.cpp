// Writing the list's order into the directory: each file moved out into the
// work directory and back takes the next free slot, so the files come back
// in list order. No file may be stranded or overwritten on the way.
#include <string>
#include <vector>

#include "dialogs/catalogue.h"
#include "fileops/drive/criterr.h"
#include "panel/filelist.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "tree/sort_command.h"

namespace zol {

namespace {

constexpr char kWorkDir[] = "\\__SORT__.ZOL";
constexpr size_t kMessageBytes = 66;

std::string InWorkDir(const char* name) { return std::string(kWorkDir) + "\\" + name; }

void Tell(const char* utf8) { ShowMessage(platform::Sj(utf8)); }

bool Exists(const char* path) {
  uint8_t attr = 0;
  return platform::DosGetAttributes(path, &attr) == 0;
}

// Anything in the work directory but "." and "..".
bool HoldsEntries() {
  platform::DosDta dta{};
  const std::string all = InWorkDir("*.*");
  const uint8_t every = platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                        platform::kAttrDirectory | platform::kAttrArchive;
  for (int r = platform::DosFindFirst(all.c_str(), every, &dta); r == 0; r = platform::DosFindNext(&dta))
    if (dta.name[0] != '.') return true;
  return false;
}

// The work directory, ready and empty on the current directory's file
// system, or a message and false.
bool PrepareWorkDir() {
  if (Exists(kWorkDir)) {
    if (HoldsEntries()) {
      Tell("\\__SORT__.ZOLにファイルがあります。書き込みを中止します。");
      return false;
    }
  } else if (platform::DosMakeDir(kWorkDir) != 0) {
    Tell("作業ディレクトリ\\__SORT__.ZOLを作れません。書き込みを中止します。");
    return false;
  }
  if (!platform::DosOnOneFileSystem(".", kWorkDir)) {
    platform::DosRemoveDir(kWorkDir);
    Tell("\\__SORT__.ZOLが別のファイルシステムです。書き込みを中止します。");
    return false;
  }
  return true;
}

// The names still in the work directory, as many to a message as fit.
void TellStranded(const std::vector<const char*>& names) {
  const std::string lead = platform::Sj("\\__SORT__.ZOLに残ったファイル：");
  std::string line = lead;
  for (const char* n : names) {
    if (line.size() + 1 + std::string(n).size() > kMessageBytes && line != lead) {
      ShowMessage(line.c_str());
      line = lead;
    }
    line += ' ';
    line += n;
  }
  ShowMessage(line.c_str());
}

}  // namespace

bool WriteOrderToDisk(int16_t head) {
  std::vector<const char*> moving;
  for (int16_t i = head; i >= 0; i = EntryAt(i).next) {
    const FileEntry& e = EntryAt(i);
    // System files keep their slots; a directory is not moved between
    // parents (MS-DOS cannot, and its contents would go along).
    if (e.attribute & (platform::kAttrSystem | platform::kAttrDirectory)) continue;
    moving.push_back(e.name);
  }
  if (moving.empty() || !PrepareWorkDir()) return false;
  size_t out = 0;
  for (; out < moving.size(); ++out)
    if (platform::DosRename(moving[out], InWorkDir(moving[out]).c_str()) != 0) break;
  const bool allOut = out == moving.size();
  std::vector<const char*> stranded;
  for (size_t i = 0; i < out; ++i)
    if (platform::DosRename(InWorkDir(moving[i]).c_str(), moving[i]) != 0) stranded.push_back(moving[i]);
  TakeCritErr();
  if (!stranded.empty()) {
    TellStranded(stranded);
    return false;
  }
  platform::DosRemoveDir(kWorkDir);
  if (!allOut) Tell("ファイルを移動できません。並べ替えの書き込みを中止しました。");
  return allOut;
}

}  // namespace zol
