// The file commands' tests: drive C: of the browser's fixture, the panel
// read as the main loop reads it, keys typed into the commands' dialogs, and
// a child process for what needs another user or a mount namespace.
#pragma once
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "../support/browse_fixture.h"
#include "core/paths.h"
#include "fileops/drive/criterr.h"
#include "panel/marks.h"
#include "tree/browse.h"
#include "tree/nodepath.h"
#include "tree/treeview.h"

namespace zol::test {

namespace keys = platform::keys;

constexpr uint16_t kAKey = Key(0x1D, 'a');
constexpr uint16_t kRightKey = Key(0x3C);
constexpr uint16_t kLeftKey = Key(0x3B);
constexpr uint16_t kDownKey = Key(0x3D);
constexpr uint16_t kUpKey = Key(0x3A);

// Keys for the commands' dialogs, each given when the program waits for it.
struct WaitedKeys : KeyFeed {
  explicit WaitedKeys(std::vector<uint16_t> keys) : KeyFeed(std::move(keys), kWhenWaiting) {}
};

constexpr uint16_t kDelKey = Key(0x39);

// The keys that type `text` (characters without SHIFT), after DEL x clear
// to empty what the input line starts with.
inline std::vector<uint16_t> Typing(const char* text, size_t clear = 0) {
  std::vector<uint16_t> out(clear, kDelKey);
  for (const char* p = text; *p; ++p) {
    uint8_t key = 0;
    bool shifted = false;
    if (platform::KeyOfChar(uint8_t(*p), &key, &shifted) && !shifted) out.push_back(Key(key, uint8_t(*p)));
  }
  out.push_back(kReturnKey);
  return out;
}

// The keys of a switch dialog: the rows to turn over (0-3), then RETURN.
inline std::vector<uint16_t> Switches(std::initializer_list<int> rows) {
  std::vector<uint16_t> k;
  int at = 0;
  for (int row : rows) {
    k.insert(k.end(), size_t(row - at), kDownKey);
    at = row;
    k.push_back(kRightKey);
  }
  k.push_back(kReturnKey);
  return k;
}

// Exit codes of a child.
constexpr int kChildSkipped = 77;

class FileCommandTest : public BrowseTest {
 protected:
  // The panel in `dir` as the main loop shows it after a re-read (tree pane).
  void Open(const char* dir) {
    ASSERT_EQ(platform::DosChangeDir(dir), 0);
    ReadCurrentPath(g_Panel.currentPath);
    pane_ = kTreePane;
    row_ = 0;
    uint8_t code = kCodeReRead;
    for (int i = 0; i < 5 && (code == kCodeReRead || code == kCodeReReadReturn); ++i)
      code = ReReadPanels(code, &pane_, &row_);
    g_SavedTreeRow = row_;
  }
  int16_t CursorNode() const { return int16_t(g_Panel.treeTop + row_); }
  // The file pane's row showing `name` (the command takes rows there).
  static int16_t RowOf(const char* name) {
    for (int16_t r = 0; r < kMaxPaneRows && g_RowTable[r] >= 0; ++r)
      if (std::string(EntryAt(g_RowTable[r]).name) == name) return r;
    return -1;
  }
  static int16_t EntryOf(const char* name) {
    for (int16_t e = 0; e < g_FileList.count; ++e)
      if (std::string(EntryAt(e).name) == name) return e;
    return -1;
  }
  static void Mark(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const int16_t e = EntryOf(n);
      ASSERT_GE(e, 0) << n;
      ASSERT_EQ(ToggleMark(e), kMarkDone);
    }
  }
  static std::vector<std::string> NodeNames() {
    std::vector<std::string> out;
    for (int16_t i = 0; i < g_TreeCount; ++i) out.push_back(NodeAt(i).name);
    return out;
  }
  static int16_t NodeNamed(const char* name) {
    for (int16_t i = 0; i < g_TreeCount; ++i)
      if (std::string(NodeAt(i).name) == name) return i;
    return -2;
  }
  static std::string Here() {
    char path[kPathSize];
    ReadCurrentPath(path);
    return path;
  }
  bool Exists(const std::string& rel) const {
    struct stat st;
    return lstat((drive_ / rel).c_str(), &st) == 0;
  }
  // Drive D: over drive_/rel, read-only, made current.
  void UseReadOnlyDrive(const char* rel) const {
    platform::DriveConfig d;
    d.present = true;
    d.host_root = (drive_ / rel).string();
    d.readonly = true;
    ASSERT_EQ(platform::DosMapDrive(3, d), 0);
    ASSERT_EQ(platform::DosSetCurrentDrive(3), 0);
  }
  static void UseDiskErrorDialog() { platform::DosSetVector(0x24, CritErrHandler); }

  // Runs body in a child process and returns its exit code (kChildSkipped
  // when it could not set itself up). With asUser, the child drops to a
  // throwaway uid and gid first when it runs as root.
  static int InChild(const std::function<int()>& body, bool asUser = false, bool ownMounts = false) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      if (ownMounts) {
        if (unshare(geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(kChildSkipped);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kChildSkipped);
      }
      if (asUser && geteuid() == 0) {
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
            setresuid(nobody, nobody, nobody) != 0)
          _exit(kChildSkipped);
      }
      _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int16_t pane_ = kTreePane, row_ = 0;
};

}  // namespace zol::test
