// ZOLLZH.EXE run as a program in a directory of its own, its output and
// exit code collected; and the small file helpers its tests share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace archiver::test {

struct Outcome {
  int rc = -1;
  std::string output;  // standard output and error together
};

// `dos`: started as the launcher starts it, attached to this process's
// machine (words are DOS paths); otherwise from a host shell.
Outcome RunArchiver(const std::string& dir, const std::vector<std::string>& args, bool dos = false);
// The same for another program, found on PATH.
Outcome RunProgram(const std::string& dir, const std::vector<std::string>& argv);
bool HaveProgram(const std::string& name);

std::string RandomBytes(size_t n, uint32_t seed);
std::string TempDir(const char* tag);
void RemoveTree(const std::string& dir);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);  // without following a final link
std::vector<std::string> Names(const std::string& dir);  // sorted, one level

// The corpus of real archives, or "" (the test then skips).
std::string CorpusDir();

}  // namespace archiver::test
