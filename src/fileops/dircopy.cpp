#include "fileops/dircopy.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/command_steps.h"
#include "fileops/copy_engine.h"
#include "fileops/dircopy_list.h"
#include "fileops/drive/criterr.h"
#include "fileops/transfer_questions.h"
#include "fileops/transfer_row.h"
#include "panel/marks.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_descent.h"
#include "tree/dirtree.h"
#include "tree/nodepath.h"
#include "tree/treefile.h"
#include "tree/treeview.h"

namespace zol {

namespace {

using namespace platform;

constexpr uint8_t kOn = 1;
enum : int { kRowSubtree, kRowNewerOnly, kRowAllAttributes, kRowTreeOnly };
constexpr uint16_t kPendingSubtree = 0x0020;
constexpr uint16_t kPendingNewerOnly = 0x0040;
constexpr uint16_t kPendingAllAttributes = 0x0080;
constexpr uint16_t kPendingTreeOnly = 0x0100;
constexpr uint16_t kSwitchBits[] = {kPendingSubtree, kPendingNewerOnly, kPendingAllAttributes, kPendingTreeOnly};
constexpr uint8_t kAllAttributeFiles = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
constexpr uint8_t kAnyEntry = 0x3F;
constexpr size_t kDosPathBytes = kPathSize - 1;  // what MS-DOS directory paths hold
constexpr size_t kFilePathBytes = kDosPathBytes + 1 + 12;  // and a file name in one

std::string NodeFullPath(int16_t k) {
  char rel[kNodePathSize];
  NodePath(k, rel);
  return std::string(1, g_Panel.currentPath[0]) + ":" + rel;
}

// The source directories: node s, and with the subtree every node below it
// that lies on s's file system without a link on the way. Directories whose
// path MS-DOS cannot hold are left out (and with them what lies below).
std::vector<std::string> SourceDirectories(int16_t s, bool subtree) {
  const std::string base = NodeFullPath(s);
  std::vector<std::string> out{base};
  if (!subtree) return out;
  const int16_t end = s == kRootNode ? g_TreeCount : SubtreeEnd(s);
  for (int16_t k = int16_t(s + 1); k < end; ++k) {
    if (NodeIsLink(k)) continue;
    const std::string path = NodeFullPath(k);
    if (path.size() > kDosPathBytes) continue;
    if (DosCheckDescent(base.c_str(), path.c_str()) != DosDescent::kInside) continue;
    out.push_back(path);
  }
  return out;
}

// "C:\" as "C:": the part after it then begins with a backslash.
std::string WithoutRootSlash(std::string path) {
  if (path.size() == 3 && path[1] == ':' && path[2] == '\\') path.pop_back();
  return path;
}

std::string Join(const std::string& dir, const char* name) {
  return dir + (dir.size() > 0 && dir.back() == '\\' ? "" : "\\") + name;
}

bool Exists(const std::string& path) {
  DosDta dta{};
  return DosFindFirst(path.c_str(), kAnyEntry, &dta) == kDosOk;
}

// The files (not directories) of dir, read before any is copied: a copy
// into the directory itself never meets its own new files.
std::vector<std::string> FilesOf(const std::string& dir, uint8_t attr) {
  std::vector<std::string> names;
  DosDta dta{};
  const std::string pattern = Join(dir, "*.*");
  for (int r = DosFindFirst(pattern.c_str(), attr, &dta); r == kDosOk; r = DosFindNext(&dta)) {
    if (dta.attr & (kAttrDirectory | kAttrVolume)) continue;
    names.emplace_back(dta.name);
  }
  TakeCritErr();
  return names;
}

// The target directory there, made when missing; false when it cannot be.
bool MakeTarget(const std::string& target) {
  if (Exists(target)) return true;
  const int r = DosMakeDir(target.c_str());
  const int crit = TakeCritErr();
  return r == kDosOk && crit != kCritAnswerAbort;
}

enum class FileStep { Next, Stop };

FileStep CopyFile(const std::string& destination, const std::string& source, int16_t policy) {
  ShowTransferSource(source.c_str());
  // A path MS-DOS cannot hold would reach another file, cut short.
  if (destination.size() > kFilePathBytes || source.size() > kFilePathBytes) return FileStep::Next;
  if (destination == source || DosIsSameFile(source.c_str(), destination.c_str())) return FileStep::Next;
  for (;;) {
    RowProgress progress(source.c_str());
    switch (CopyOneFile(destination.c_str(), source.c_str(), policy, &progress)) {
      case CopyAborted: return FileStep::Stop;
      case CopyDiskFull:
        if (AskDiskFull() == DiskFullAnswer::Stop) return FileStep::Stop;
        continue;  // Y and D both try the same file again
      default: return FileStep::Next;
    }
  }
}

// Every listed directory in order; false when the copy was stopped.
bool CopyListed(const std::vector<std::string>& list, const std::string& destination, uint16_t op) {
  const uint8_t attr = (op & kPendingAllAttributes) ? kAllAttributeFiles : uint8_t(Cfg().Attribute & 0xEF);
  const int16_t policy = (op & kPendingNewerOnly) ? SameNameNewer : SameNameOverwrite;
  const std::string sourceBase = WithoutRootSlash(list.front());
  const std::string destinationBase = WithoutRootSlash(destination);
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& dir = list[i];
    std::string target = destination;
    if (i > 0) {
      // Only a directory below the first one has a place in the copy; the
      // way down is looked at again, as it may have changed since.
      if (dir.compare(0, sourceBase.size(), sourceBase) != 0 || dir.size() <= sourceBase.size() ||
          dir[sourceBase.size()] != '\\' ||
          DosCheckDescent(list.front().c_str(), dir.c_str()) != DosDescent::kInside)
        continue;
      target = destinationBase + dir.substr(sourceBase.size());
      ShowTransferSource(target.c_str());
      if (target.size() > kDosPathBytes || !MakeTarget(target)) return false;
    }
    if (op & kPendingTreeOnly) continue;
    for (const std::string& name : FilesOf(dir, attr)) {
      if (CopyFile(Join(target, name.c_str()), Join(dir, name.c_str()), policy) == FileStep::Stop) return false;
    }
  }
  return true;
}

}  // namespace

uint8_t PrepareDirCopy(int16_t node) {
  if (!TreeCursorOnPanelDir() || node < kRootNode || node >= g_TreeCount || NodeIsLink(node)) return kCodeBell;
  if (g_Panel.markCount > 0) {
    if (AskChoice(kDlgMarkedClear) != 0) return kCodeWait;
    ClearAllMarks();
  }
  DialogSpec* d = Dialog(kDlgDirCopy);
  if (RunDialog(d) != kDialogAccepted) return kCodeReRead;
  const ValueField* f = d->items.fields;
  uint16_t bits = kPendingDirCopy;
  for (int row = kRowSubtree; row <= kRowTreeOnly; ++row)
    if (f[row].currentValue == kOn) bits |= kSwitchBits[row];
  g_Panel.PendingOp = uint16_t(g_Panel.PendingOp | bits);
  if (!StoreDirCopyList(SourceDirectories(node, f[kRowSubtree].currentValue == kOn))) {
    RunDialog(Dialog(kDlgEmsShort));
    g_Panel.PendingOp = 0;
    return kCodeWait;
  }
  std::memcpy(SavedDir, g_Panel.currentPath, kPathSize);
  SavedDir[kPathSize - 1] = 0;
  g_Panel.PendingOp |= kPendingCopy;
  return kCodeDriveSelect;
}

uint8_t CopyDirectories(int16_t pane, const char* destination) {
  const uint16_t op = g_Panel.PendingOp;
  const std::vector<std::string> list = TakeDirCopyList();
  ShowTransferLabel(false);
  if (!list.empty()) CopyListed(list, std::string(destination, strnlen(destination, kPathSize - 1)), op);
  char treeFile[kTreeFilePathSize];
  if ((op & kPendingSubtree) && TreeFilePath(treeFile) == 1) RebuildTree(pane, kRebuildForced);
  EndProgress();
  ShowDoneMessage();
  g_Panel.PendingOp = 0;
  MarkTreeNotLoaded();
  if (Cfg().PathRestore) {
    DosSetCurrentDrive((SavedDir[0] & 0xDF) - 'A');
    DosChangeDir(SavedDir);
  }
  return RefreshCode(pane);
}

}  // namespace zol
