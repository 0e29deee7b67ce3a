/*
 * Runs a program to its end while collecting what it prints, and gives each test a temporary root
 * that is deleted afterwards. The environment set in SetUp is inherited by the programs a test
 * starts, which is how they reach the same driver directory.
 */
#include "emm_test_util.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/emm/emm.h"

namespace emm_test {

bool Run::Exited0() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

Run RunProgram(const std::vector<std::string>& argv) {
  Run run;
  int pipefd[2];
  if (pipe(pipefd) != 0) return run;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only if execv fails. _exit ends the child without flushing output buffers copied
    // from the parent.
    _exit(127);
  }
  // While the parent holds a write end open, the read loop would never see the end of the output.
  close(pipefd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) run.out.append(buf, size_t(n));
  close(pipefd[0]);
  waitpid(pid, &run.status, 0);
  return run;
}

std::string MakeTempDir() {
  char templ[] = "/tmp/zol-emm-test-XXXXXX";
  const char* made = mkdtemp(templ);
  return made ? made : "";
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void EmmTest::SetUp() {
  root_ = MakeTempDir();
  ASSERT_FALSE(root_.empty());
  dir_ = root_ + "/emm";
  setenv("ZOL_EMM_DIR", dir_.c_str(), 1);
  unsetenv("ZOL_EMM_PAGES");
}

void EmmTest::TearDown() {
  // Mappings live in this process and not in the directory, so they would last into the next test.
  for (int i = 0; i < platform::kEmsPhysicalPages; ++i) platform::EmmMapPage(1, uint8_t(i), platform::kEmsUnmap);
  unsetenv("ZOL_EMM_DIR");
  unsetenv("ZOL_EMM_PAGES");
  RemoveTree(root_);
}

}  // namespace emm_test
