// A program that lets go of its code pages while it waits keeps running:
// the pages come back from the file as it runs again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory/code_pages.h"

namespace platform {
namespace {

// /proc/self/smaps as it stands, read by the C library's calls alone: code
// of this program run between a release and the read would come back (the
// kernel maps 64 KB around each page that faults) and blur the figure.
char g_smaps[1 << 20];
size_t ReadSmaps() {
  const int fd = open("/proc/self/smaps", O_RDONLY);
  if (fd < 0) return 0;
  size_t size = 0;
  for (ssize_t n; size < sizeof g_smaps && (n = read(fd, g_smaps + size, sizeof g_smaps - size)) > 0;)
    size += size_t(n);
  close(fd);
  return size;
}

// Resident kB of this program's own code mapping (the executable part of
// /proc/self/exe) in smaps text.
long ResidentCodeKb(size_t size) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return -1;
  exe[n] = 0;
  const std::string name = exe;
  std::istringstream smaps(std::string(g_smaps, size));
  bool in_code = false;
  long kb = 0;
  for (std::string line; std::getline(smaps, line);) {
    const size_t dash = line.find('-');
    if (dash != std::string::npos && dash > 0 && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find(' ') > dash) {
      in_code = line.find(" r-xp ") != std::string::npos && line.size() >= name.size() &&
                line.compare(line.size() - name.size(), std::string::npos, name) == 0;
    } else if (in_code && line.rfind("Rss:", 0) == 0) {
      kb += std::atol(line.c_str() + 4);
    }
  }
  return kb;
}

TEST(CodePages, AProgramLetsGoOfItsCodeWhileItWaitsAndRunsOnAfterwards) {
  const long before = ResidentCodeKb(ReadSmaps());
  ASSERT_GT(before, 64) << "this test's own code is resident";
  ReleaseCodePages();
  const size_t size = ReadSmaps();
  const long after = ResidentCodeKb(size);
  // What ran between the release and the read came back in 64 KB windows
  // (three or four of them in a program this small); the rest stays away.
  EXPECT_LE(after + 48, before) << before << " kB before, " << after << " kB after";
  // The code comes back from the file as it runs, and so do the read-only
  // data: a string literal and a sort still give what they gave.
  std::vector<std::string> words = {"zeta", "alpha", "mu"};
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, (std::vector<std::string>{"alpha", "mu", "zeta"}));
  EXPECT_EQ(std::strlen("eleven char"), 11u);
}

}  // namespace
}  // namespace platform
