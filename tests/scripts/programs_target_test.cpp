// `zol` builds the target `programs`: every executable of the program
// directory, and none of the tests or benchmarks (which take three times as
// long to build).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run_command.h"

namespace {

TEST(ProgramsTarget, BuildsTheProgramDirectoryAndNothingElse) {
  e2e::RunResult r = e2e::RunCommand({NINJA_PROGRAM, "-C", ZOL_BINARY_DIR, "-t", "commands", "programs"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Outputs are named from the build directory, which holds the program directory.
  const std::string dir = std::string(ZOL_PROGRAM_DIR).substr(std::string(ZOL_BINARY_DIR).size() + 1) + "/";
  for (const char* program : {"ZOL.EXE", "ZOLMAIN.EXE", "saver"})
    EXPECT_NE(r.out.find("-o " + dir + program), std::string::npos) << program << " is not built:\n" << r.out;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    for (const char* other : {"/tests/", "/bench/", "gtest", "benchmark"})
      EXPECT_EQ(line.find(other), std::string::npos) << line;
  }
}

}  // namespace
