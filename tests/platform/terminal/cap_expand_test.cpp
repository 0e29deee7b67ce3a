#include "platform/terminal/cap_expand.h"

#include <gtest/gtest.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <string>

namespace {

// The forms filled in without tiparm must give what tiparm gives, for the
// moves, erases and regions of real terminal descriptions; forms it does
// not take (conditionals, arithmetic) go to tiparm itself.
TEST(ExpandCap, GivesWhatTiparmGivesForRealTerminals) {
  const char* const terms[] = {"xterm-256color", "xterm", "vt100", "linux", "screen", "tmux-256color", "ansi", "dumb"};
  const char* const names[] = {"cup", "hpa", "vpa", "cuf", "cub", "cud", "cuu", "ech", "csr", "indn", "rin", "setaf",
                               "setab", "dch", "ich", "il", "dl"};
  const int params[][2] = {{0, 0}, {1, 2}, {9, 10}, {23, 79}, {99, 120}, {255, 7}};
  int compared = 0;
  for (const char* term : terms) {
    int err = 0;
    if (setupterm(term, -1, &err) != OK) continue;  // not described on this machine
    for (const char* name : names) {
      const char* cap = tigetstr(name);
      if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) continue;
      for (const auto& p : params) {
        const char* want = tiparm(cap, p[0], p[1]);
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(platform::ExpandCap(cap, p[0], p[1]), std::string(want)) << term << " " << name << " " << p[0] << "," << p[1];
        ++compared;
      }
    }
    del_curterm(cur_term);
  }
  EXPECT_GT(compared, 100) << "too few terminal descriptions found";
}

TEST(ExpandCap, AnEmptyCapIsNothingAndDecimalsAreWhole) {
  EXPECT_EQ(platform::ExpandCap("", 5), "");
  std::string s;
  for (int n : {0, 7, 10, 255, 1000, -3}) {
    platform::AppendDecimal(&s, n);
    s += ' ';
  }
  EXPECT_EQ(s, "0 7 10 255 1000 -3 ");
}

}  // namespace
