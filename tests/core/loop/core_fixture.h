// A machine for start-up tests: the shared state as the launcher would create
// it, drive A: and C: over fresh temporary directories, a private EMS driver,
// a 25-row in-memory display, the shipped settings and an empty arena.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "core/loop/startup.h"
#include "platform/dos/dos.h"
#include "platform/emm/emm.h"
#include "platform/memory/machine_state.h"
#include "platform/memory/memory.h"
#include "platform/vram/vram.h"
#include "screen/textscreen.h"

namespace zol {

namespace fs = std::filesystem;

// The launcher's block in conventional memory (no EMS).
constexpr uint32_t kConvBlockFar = platform::SharedFar(platform::kLauncherConvOff);

class CoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/zol-core-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "a");
    fs::create_directories(root_ / "c");
    setenv("ZOL_EMM_DIR", (root_ / "emm").c_str(), 1);
    if (!platform::MachinePresent()) {
      ASSERT_EQ(platform::MachineCreate(), 0);
    }
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  void SetUp() override {
    platform::DriveConfig a, c;
    a.present = c.present = true;
    a.host_root = (root_ / "a").string();
    c.host_root = (root_ / "c").string();
    ASSERT_EQ(platform::DosMapDrive(0, a), 0);
    ASSERT_EQ(platform::DosMapDrive(2, c), 0);
    ASSERT_EQ(platform::DosSetCurrentDrive(0), 0);
    ASSERT_EQ(platform::DosChangeDir("A:\\"), 0);
    for (const char* v : {"ZOL", "TMP", "TEMP"}) unsetenv(v);
    Cfg() = ShippedConfig();
    platform::DosResetArena();
    platform::VramSetConsole(25, false);
    std::memset(platform::FarPtr(kConvBlockFar), 0xCC, kLbMinSize);
    for (int i = 0; i < 80 * 25; ++i) {
      platform::TextCodePlane()[i] = uint16_t(0x0100 + i);  // the user's screen before the start
      platform::TextAttrPlane()[i] = uint16_t(0x00E1 ^ (i & 0x0E));
    }
    g_CritErrHandler = nullptr;
  }
  void TearDown() override { platform::DosResetArena(); }

  static LauncherBlock* ConvBlock() { return reinterpret_cast<LauncherBlock*>(platform::FarPtr(kConvBlockFar)); }

  // StartUp as the launcher starts ZOLMAIN.
  static int Start(uint32_t handleArg, uint32_t blockFar = kConvBlockFar, const char* argv0 = "Z:\\ZOLMAIN.EXE") {
    std::string h = std::to_string(handleArg), b = std::to_string(blockFar);
    const char* argv[] = {argv0, h.c_str(), b.c_str(), nullptr};
    return StartUp(3, argv);
  }

  static std::vector<uint8_t> ScreenBytes(int rows) {
    std::vector<uint8_t> out;
    const uint8_t* code = platform::FarPtr(platform::kTextCodeFar);
    // The SaveRect layout of the whole screen: per row 80 code words, then 80 attribute words.
    for (int y = 0; y < rows; ++y) {
      out.insert(out.end(), code + y * 160, code + y * 160 + 160);
      out.insert(out.end(), code + 0x2000 + y * 160, code + 0x2000 + y * 160 + 160);
    }
    return out;
  }

  static inline fs::path root_;
};

}  // namespace zol
