/*
 * Runs programs as child processes for the tests and collects what they print and return, with
 * helpers for scratch directories and files. RunArchiver and RunProgram only choose the program,
 * its words and its environment; Spawn does the work and blocks until the child's output has
 * ended.
 */
#include "archiver_run.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace archiver::test {
namespace fs = std::filesystem;
namespace {

Outcome Spawn(const std::string& dir, const std::string& exe, const std::vector<std::string>& argv, bool keep_machine) {
  int pipefd[2];
  Outcome run;
  if (pipe(pipefd) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    close(pipefd[1]);
    // Changes the child's environment only; the test process keeps the variable for later runs.
    if (!keep_machine) unsetenv("ZOL_MACHINE_FD");
    // The codes 126 here and 127 below mean the program did not start, unless it returns them
    // itself. Being in `dir` already, a relative path with a slash is looked up from there.
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (exe.find('/') != std::string::npos)
      execv(exe.c_str(), args.data());
    else
      execvp(exe.c_str(), args.data());
    // _exit, not exit: the child must not flush the stdio buffers copied from the test process or
    // run its exit handlers.
    _exit(127);
  }
  // While the parent held this end open, the read loop would wait forever for the end of the
  // output.
  close(pipefd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) run.output.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  // Only after the output is drained: a child blocked on a full pipe would not exit.
  waitpid(pid, &status, 0);
  run.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

Outcome RunArchiver(const std::string& dir, const std::vector<std::string>& args, bool dos) {
  const std::string exe = std::string(ZOL_PROGRAM_DIR) + "/ZOLLZH.EXE";
  // The program sees a DOS path as its own name, while the host path in exe is what gets executed.
  std::vector<std::string> argv{dos ? "Z:\\ZOLLZH.EXE" : exe};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(dir, exe, argv, dos);
}

Outcome RunProgram(const std::string& dir, const std::vector<std::string>& argv) { return Spawn(dir, argv[0], argv, false); }

bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string d;
  while (std::getline(dirs, d, ':'))
    if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

std::string RandomBytes(size_t n, uint32_t seed) {
  // The same seed gives the same bytes, so a failing case can be repeated.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(gen());
  return s;
}

std::string TempDir(const char* tag) {
  std::string tmpl = std::string("/tmp/zol-lzh-") + tag + "-XXXXXX";
  // mkdtemp writes the real name over the X's in tmpl.
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

void RemoveTree(const std::string& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // a program is started on them.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as "", just like an empty one; Exists tells them apart.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  // Directory order is unspecified, so sorting makes the lists comparable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string CorpusDir() {
  for (const std::string& d : {std::string(ZOL_SOURCE_DIR) + "/../shared/lzh-corpus", std::string("/work/shared/lzh-corpus")})
    if (fs::is_directory(d + "/archives") && fs::is_directory(d + "/expected")) return d;
  return {};
}

}  // namespace archiver::test
