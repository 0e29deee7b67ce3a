// The real main loop on a machine of temporary drives: A: and C: over fresh
// directories, the in-memory display with the console drawing into it (so
// that bells are counted), keys from a key script, and the machine's clock
// set by hand so that idle minutes pass at once.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "core/keycodes.h"
#include "core/loop/mainloop.h"
#include "core/loop/resume.h"
#include "fileops/drive/criterr.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/kbdbios/key_script.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/kbdbios/pc98_keys.h"
#include "platform/sjis/sjis.h"
#include "screen/keyboard.h"
#include "tree/dirtree.h"

namespace zol {

// 2024-03-01 12:00:00 UTC.
constexpr uint32_t kNoon = 1709294400;

// One row of the display as Shift-JIS text (the right halves of double-
// byte characters give nothing).
inline std::string ScreenRow(int y) {
  std::string out;
  for (int x = 0; x < 80; ++x) {
    uint16_t c = platform::CellCode(x, y);
    if ((c >> 8) == 0) {
      out += char(c & 0xFF);
    } else if ((c >> 8) < 0x80) {
      uint16_t sjis = platform::JisToSjisCode(uint16_t((((c & 0xFF) + 0x20) << 8) | (c >> 8)));
      out += char(sjis >> 8);
      out += char(sjis & 0xFF);
    }
  }
  return out;
}

// What a user does when the script has ended: quit (ESC, then Y in the
// quit dialog), one key at a time as the program asks for it. A run that
// will not end fails the test rather than hanging it.
struct QuittingTypist {
  static inline int step = 0;   // keys typed
  static inline int calls = 0;
  static inline uint32_t notBefore = 0;  // the clock must show this first
  static void Reset() {
    step = 0;
    calls = 0;
    notBefore = 0;
  }
  static void Hook() {
    if (++calls > 200000) {
      std::fprintf(stderr, "the loop did not end after its key script\n");
      std::abort();
    }
    // Paced as the key script paces its keys: only once the program has
    // found the buffer empty twice, so that emptying it after a dialog does
    // not eat the next key.
    if (platform::ClockSeconds() < notBefore || platform::KbdBufferCount() != 0 || platform::KbdEmptyPolls() < 2) return;
    const uint8_t keys[] = {platform::kKeyEsc, 0x15 /* Y */};
    platform::KbdPush(platform::KeyCodeWith(keys[step++ % 2], 0));
  }
};

// Keys typed at moments of the machine's clock, one at a time; exhausted
// (so that the typist takes over) after the last.
struct TimedKeys : platform::KbdSource {
  struct Key {
    uint32_t at;
    uint16_t code;
  };
  std::vector<Key> keys;
  size_t next = 0;
  bool Poll(int) override {
    if (next >= keys.size()) return false;
    if (platform::KbdBufferCount() == 0 && platform::KbdEmptyPolls() >= 2 && platform::ClockSeconds() >= keys[next].at)
      platform::KbdPush(keys[next++].code);
    return true;
  }
};

class LoopTest : public CoreTest {
 protected:
  void SetUp() override {
    // Fresh drives, and a cache of their own for the drives' tree files.
    for (const char* d : {"a", "c", "cache"}) {
      fs::remove_all(root_ / d);
      fs::create_directories(root_ / d);
    }
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    CoreTest::SetUp();
    setenv("TZ", "UTC0", 1);
    tzset();
    platform::ConsoleReset();
    platform::ConsoleAttachDisplay(true);
    platform::ClockSetManual(kNoon);
    platform::KbdInit();
    platform::KbdReleaseAll();
    platform::KbdSetShift(0);
    QuittingTypist::Reset();
    platform::KbdSetEndHook(&QuittingTypist::Hook);
    g_CritErrHandler = CritErrHandler;
    g_Panel.CritErrCode = 0;
    Cfg().SSTime = 0;
    std::memset(&g_Loop, 0, sizeof g_Loop);
    std::memset(&g_FileList, 0, sizeof g_FileList);
    std::memset(&g_KeyRecorder, 0, sizeof g_KeyRecorder);
  }
  void TearDown() override {
    platform::KbdSetSource(nullptr);
    platform::KbdSetEndHook(nullptr);
    platform::ClockSetReal();
    platform::ConsoleAttachDisplay(false);
    platform::DosSetVector(0x24, nullptr);
    unsetenv("TZ");
    tzset();
    unsetenv("XDG_CACHE_HOME");
    CoreTest::TearDown();
  }

  static fs::path HostDir(char drive) { return root_ / std::string(1, char(drive - 'A' + 'a')); }

  // Files "NAME" of `bytes` bytes each in a directory of drive A: or C:.
  static void MakeFiles(char drive, const std::string& dir, std::initializer_list<const char*> names, int bytes = 10) {
    fs::path d = HostDir(drive) / dir;
    fs::create_directories(d);
    for (const char* n : names) std::ofstream(d / n) << std::string(size_t(bytes), 'x');
  }
  static void MakeNumberedFiles(char drive, const std::string& dir, int count) {
    fs::path d = HostDir(drive) / dir;
    fs::create_directories(d);
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.TXT", i);
      std::ofstream(d / name) << "x";
    }
  }

  // StartUp and the main entry's steps before the loop; the loop's first code.
  uint8_t StartRun(uint32_t handleArg = 32767, const char* startArg = nullptr) {
    std::string h = std::to_string(handleArg), b = std::to_string(kConvBlockFar);
    const char* argv[] = {"Z:\\ZOLMAIN.EXE", h.c_str(), b.c_str(), startArg, nullptr};
    const int argc = startArg ? 4 : 3;
    platform::DosResetArena();
    EXPECT_EQ(StartUp(argc, argv), kStartUpReady);
    // A new process starts without a tree; here the last run's count is
    // still in memory.
    MarkTreeNotLoaded();
    ChangeToStartArgument(argc, argv);
    return TakeLoopFromLauncher();
  }

  // The loop with keys from `script` (the key script's language), then the
  // typist's quit once the script has ended.
  LoopEnd RunScript(const std::string& script, uint8_t firstCode) {
    std::string error;
    source_ = platform::KeyScriptSource::FromText(script, &error);
    EXPECT_TRUE(source_) << error;
    platform::KbdSetSource(source_.get());
    LoopEnd end = MainLoop(firstCode);
    platform::KbdSetSource(nullptr);
    return end;
  }

  static std::string Row(int y) { return ScreenRow(y); }
  static std::string Sj(const char* utf8) { return platform::Sj(utf8); }

  static std::string CursorFileName() {
    int16_t row = g_Loop.activePane == kFilePane ? g_Loop.cursorRow : g_FileList.cursorRow;
    int16_t e = g_RowTable[row];
    return e >= 0 ? EntryAt(e).name : "";
  }

  std::unique_ptr<platform::KeyScriptSource> source_;
};

}  // namespace zol
