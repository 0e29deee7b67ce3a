// The machine the browser's tests run on: drive C: over a fresh temporary
// directory, the shipped settings, a run started as the launcher starts it
// (no EMS, its block in conventional memory), the 25-row in-memory display,
// and keys handed to the keyboard one at a time as a user types them.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "core/startstate.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/history.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/memory/machine_state.h"
#include "platform/memory/memory.h"
#include "platform/sjis/sjis.h"
#include "platform/vram/vram.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"
#include "dated_file.h"

namespace zol::test {

namespace fs = std::filesystem;

constexpr uint16_t Key(uint8_t number, uint8_t ch = 0) { return uint16_t(number << 8 | ch); }
constexpr uint16_t kEscKey = Key(0x00, 0x1B);
constexpr uint16_t kReturnKey = Key(0x1C, 0x0D);
constexpr uint16_t kYKey = Key(0x15, 'y');
constexpr uint16_t kNKey = Key(0x2E, 'n');

// Gives the program one key each time it finds the buffer empty twice in a
// row (or `emptiesPerKey` times), so that no read drops a key that waits
// behind another. Used up, the program reads ESC. Made with kWhenWaiting, a
// key is given only when the program waits for one (a poll with a time-out):
// work between two dialogs that looks at the keyboard then takes no key
// meant for the next dialog, and a dialog that only ESC cannot leave stops
// the test instead of hanging it.
class KeyFeed : public platform::KbdSource {
 public:
  struct WhenWaiting {};
  static constexpr WhenWaiting kWhenWaiting{};
  explicit KeyFeed(std::vector<uint16_t> keys, int emptiesPerKey = 2)
      : keys_(std::move(keys)), emptiesPerKey_(emptiesPerKey) {
    platform::KbdSetSource(this);
  }
  KeyFeed(std::vector<uint16_t> keys, WhenWaiting) : keys_(std::move(keys)), onlyWhenWaiting_(true) {
    platform::KbdSetSource(this);
  }
  ~KeyFeed() override { platform::KbdSetSource(nullptr); }
  KeyFeed(const KeyFeed&) = delete;
  KeyFeed& operator=(const KeyFeed&) = delete;
  bool Poll(int timeout_ms) override {
    if (platform::KbdBufferCount() != 0) return true;
    if (onlyWhenWaiting_ ? timeout_ms <= 0 : ++empties_ < emptiesPerKey_) return true;
    empties_ = 0;
    if (next_ >= keys_.size() && onlyWhenWaiting_ && ++escapes_ > 50) std::abort();
    if (beforeKey) beforeKey();
    platform::KbdPush(next_ < keys_.size() ? keys_[next_++] : kEscKey);
    return true;
  }
  size_t used() const { return next_; }
  // Called before each key is given: the screen shows what the key before did.
  std::function<void()> beforeKey;

 private:
  std::vector<uint16_t> keys_;
  int emptiesPerKey_ = 2;
  bool onlyWhenWaiting_ = false;
  size_t next_ = 0;
  int empties_ = 0;
  int escapes_ = 0;
};

// The cells x1..x2 of row y as Shift-JIS text.
inline std::string CellsText(int y, int x1 = 0, int x2 = 79) {
  std::string out;
  for (int x = x1; x <= x2; ++x) {
    const uint16_t c = platform::CellCode(x, y);
    if ((c & 0xFF00) == 0) {
      out += char(c & 0xFF);
      continue;
    }
    const uint16_t jis = uint16_t((((c & 0xFF) + 0x20) << 8) | ((c >> 8) & 0x7F));
    const uint16_t sj = platform::JisToSjisCode(jis);
    out += char(sj >> 8);
    out += char(sj & 0xFF);
    ++x;  // the right half of the character
  }
  return out;
}

// The launcher's block in conventional memory (no EMS).
constexpr uint32_t kConvBlockFar = platform::SharedFar(platform::kLauncherConvOff);

class BrowseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/zol-browse-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    setenv("ZOL_EMM_DIR", "none", 1);
    if (!platform::MachinePresent()) {
      ASSERT_EQ(platform::MachineCreate(), 0);
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void SetUp() override {
    static int serial = 0;
    drive_ = root_ / ("c" + std::to_string(++serial));
    fs::create_directories(drive_);
    MapDrive(2, drive_);
    ASSERT_EQ(platform::DosSetCurrentDrive(2), 0);
    ASSERT_EQ(platform::DosChangeDir("C:\\"), 0);
    platform::DosSetVector(0x24, nullptr);
    Cfg() = ShippedConfig();
    platform::DosResetArena();
    platform::KbdSetSource(nullptr);
    platform::KbdInit();
    platform::KbdSetShift(0);
    platform::ConsoleAttachDisplay(true);
    platform::ConsoleTakeBells();
    platform::VramSetConsole(25, false);
    std::memset(platform::FarPtr(kConvBlockFar), 0, kLbMinSize);
    ASSERT_EQ(Start(), 0);
    // A plain view unless a test asks for more: wide tree pane, screen rows, upper case.
    SetView(kViewScreenRows);
    // What a fresh run of the program starts with.
    g_FileList = FileListState{};
    g_SavedTreeRow = 0;
    g_SearchList = SearchListPane{};
    MarkTreeNotLoaded();
    ForgetTreeScan();
  }
  void TearDown() override {
    platform::KbdSetSource(nullptr);
    platform::DosResetProcess();
    platform::DosResetArena();
  }

  static void MapDrive(int drive, const fs::path& host, bool removable = false, const std::string& label = "") {
    platform::DriveConfig d;
    d.present = true;
    d.host_root = host.string();
    d.removable = removable;
    d.label = label;
    ASSERT_EQ(platform::DosMapDrive(drive, d), 0);
  }

  static void SetView(uint16_t bits) {
    LauncherAccess access(LauncherAccess::kFirstPage);  // as the program changes them
    reinterpret_cast<LauncherBlock*>(platform::FarPtr(kConvBlockFar))->viewOptions = bits;
    g_Panel.split = (bits & kViewNarrowTree) ? 5 : 0;
  }

  static int Start() {
    g_CritErrHandler = nullptr;
    const std::string h = "32767", b = std::to_string(kConvBlockFar);
    const char* argv[] = {"Z:\\ZOLMAIN.EXE", h.c_str(), b.c_str(), nullptr};
    // What StartUp does, without the main loop above the panel and the tree.
    const int started = SetUpProgramState(3, argv);
    if (started != kStartUpReady) return started;
    BindHistoryPage(&g_Panel.ems);
    BindDialogLayout(&g_Panel.screenRows);
    DrawEmptyFrame();
    return kStartUpReady;
  }

  // A file of `size` bytes with a modification time of local y-m-d h:m:s.
  void MakeFile(const std::string& rel, size_t size = 0, int y = 2001, int mo = 2, int d = 3, int h = 4, int mi = 5,
                int s = 6) const {
    MakeDatedFile(drive_ / rel, size, 'x', y, mo, d, h, mi, s);
  }
  void MakeDir(const std::string& rel) const { fs::create_directories(drive_ / rel); }

  static std::string RowText(int y, int x1 = 0, int x2 = 79) { return CellsText(y, x1, x2); }
  static uint16_t AttrAt(int x, int y) { return platform::CellAttr(x, y); }
  // Every row of the 25-row display: its text, then its attributes.
  static std::vector<std::string> ScreenWithAttributes() {
    std::vector<std::string> rows;
    for (int y = 0; y < 25; ++y) {
      std::string row = RowText(y);
      for (int x = 0; x < 80; ++x) row += char(AttrAt(x, y));
      rows.push_back(row);
    }
    return rows;
  }
  static std::string Sj(const char* utf8) { return platform::Sj(utf8); }

  // The file list's names in list order.
  static std::vector<std::string> ListOrder(int16_t head) {
    std::vector<std::string> out;
    for (int16_t e = head; e >= 0; e = EntryAt(e).next) out.push_back(EntryAt(e).name);
    return out;
  }

  static inline fs::path root_;
  fs::path drive_;
};

}  // namespace zol::test
