// A temporary world for one launcher test: a program directory with a copy
// of ZOL.EXE, ZOLMAIN.EXE (the fixture) and ARGDUMP.EXE beside it, drive C:
// over a temporary directory (the launcher starts in its root), a private
// EMS directory and runtime directory, and the fixture's step files.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace launcher_test {

struct Finished {
  int status = -1;  // wait status
  std::string out;
  std::string err;
  int ExitCode() const;
};

class LauncherWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Step file of run n of the fixture (lines as the fixture reads them).
  void Step(int n, const std::string& text);
  // Patch the launcher's three words in the copy of ZOL.EXE.
  void PatchSettings(uint16_t emm_pages, uint16_t text_backup, uint16_t beep);
  // Run the launcher (stdin /dev/null, so it never waits), killed after 30 s.
  Finished Launch(const std::vector<std::string>& args = {}, const std::map<std::string, std::string>& env = {});
  // Start it without waiting (for signals); Wait() collects it. With
  // own_group it leads a process group of its own, as a shell's job does
  // (one that job control can stop: the group has a parent outside it).
  int Start(const std::vector<std::string>& args = {}, const std::map<std::string, std::string>& env = {},
            bool own_group = false);
  Finished Wait(int pid);

  int Runs() const;  // how often the fixture ran
  std::map<std::string, std::string> Record(int n) const;
  // ARGDUMP.EXE records: each the working directory followed by argv.
  std::vector<std::vector<std::string>> Dumps() const;
  std::vector<std::string> EmsHandleFiles() const;

  // Host paths.
  std::string root_, prog_, fx_, drive_, emm_, xdg_, bin_, zol_exe_, argdump_out_;
  std::string argdump_;  // the host path of ARGDUMP.EXE in the program directory

 private:
  std::vector<std::string> Environment(const std::map<std::string, std::string>& extra) const;
  std::string out_path_, err_path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace launcher_test
