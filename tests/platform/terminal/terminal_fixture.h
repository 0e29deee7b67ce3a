// The machine made ready for a terminal opened in this process (the
// terminal type, no key script, console and keyboard as at start), and the
// terminal closed again after each test. Terminal types found silent are
// remembered in a cache of the test's own, never the user's.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/terminal/terminal.h"

namespace platform {

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = std::filesystem::path(::testing::TempDir()) /
             ("terminal-cache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(cache_);
    setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("ZOL_KEYS");
    unsetenv("ZOL_KEYS_FD");
    ConsoleReset();
    ConsoleSetTerminalRows(25);
    KbdSetSource(nullptr);
    KbdInit();
    KbdSetShift(0);
    KbdReleaseAll();
  }
  void TearDown() override {
    TerminalClose();
    KbdSetSource(nullptr);
    KbdInit();
    std::filesystem::remove_all(cache_);
  }
  std::filesystem::path cache_;
};

}  // namespace platform
