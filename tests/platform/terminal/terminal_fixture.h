// The machine made ready for a terminal opened in this process (the
// terminal type, no key script, console and keyboard as at start), and the
// terminal closed again after each test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/terminal/terminal.h"

namespace platform {

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  }
};

}  // namespace platform
