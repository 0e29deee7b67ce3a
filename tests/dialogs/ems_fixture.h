// A driver of the tests' own (ZOL_EMM_DIR in a fresh directory), a launcher
// handle, and the history page found or created as start-up does, bound to
// the dialogs. Each test starts with an empty history page.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "ems/ems.h"

namespace zol::test {

constexpr uint32_t kHistoryWindow = platform::FarAddr(platform::kEmsFrameSeg + 0x0C00, 0);

// Sets ZOL_EMM_DIR for the whole test binary; removes the directory at the end.
void UsePrivateEmmDirectory();
const std::string& PrivateEmmDirectory();

class HistoryTest : public DialogTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The page's bytes, mapped only for the copy.
  std::string PageBytes(uint16_t offset, uint16_t size);

  EmsState ems_{};
};

}  // namespace zol::test
