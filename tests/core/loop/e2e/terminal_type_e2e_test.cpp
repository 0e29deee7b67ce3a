// A terminal that cannot show the screen is refused with a word, whether its
// type is unknown or known but without cursor addressing.
#include <gtest/gtest.h>

#include "zol_session.h"

namespace zol::test {
namespace {

TEST(TerminalTypeE2eTest, UnusableTerminalsAreRefusedWithTheSameMessage) {
  for (const std::string term : {"dumb", "no-such-terminal"}) {
    ZolSession z;
    ASSERT_TRUE(z.Start({}, z.Options({"TERM=" + term})));
    int status = -1;
    ASSERT_TRUE(z.tmux->WaitEnded(&status, 15000)) << term << " still runs:\n" << z.tmux->Capture();
    EXPECT_NE(status, 0) << term;
    EXPECT_TRUE(z.tmux->WaitFor("unknown terminal type '" + term + "'", 2000)) << z.tmux->Capture();
  }
}

}  // namespace
}  // namespace zol::test
