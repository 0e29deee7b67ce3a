// Shared pieces of the driver tests: a fresh handle directory per test and a
// way to run the peer program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace emm_test {

// Output and wait status of a finished program.
struct Run {
  int status = -1;
  std::string out;
  bool Exited0() const;
};
Run RunProgram(const std::vector<std::string>& argv);
inline Run Peer(std::vector<std::string> args) {
  args.insert(args.begin(), EMM_PEER);
  return RunProgram(args);
}

std::string MakeTempDir();
void RemoveTree(const std::string& path);

inline void Name8(const char* text, uint8_t out[8]) {
  std::memset(out, 0, 8);
  std::memcpy(out, text, std::min<size_t>(8, std::strlen(text)));
}

// Each test gets its own driver: ZOL_EMM_DIR points at a directory that does
// not exist yet, so the driver creates it.
class EmmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string root_;
  std::string dir_;
};

}  // namespace emm_test
