// Finding the program a command line names, without a shell: a host path
// (with '/'), a DOS path (drive or backslash; ".EXE" and ".COM" tried when it
// has no extension), or a bare name looked up in PATH and then in the
// program directory (NAME, NAME.EXE, NAME.COM in upper case), which acts as
// the last entry of the DOS PATH.
#pragma once
#include <string>

namespace launcher {

struct FoundProgram {
  std::string host_path;
  // A program of the machine (it lies in the program directory): it gets
  // its DOS path as argument 0 and its other words as the DOS text they are.
  bool dos_program = false;
  std::string dos_path;  // Shift-JIS, for dos_program
};

bool FindProgram(const std::string& sjis_word, const std::string& program_dir, FoundProgram* found);

// The DOS path of a file in the program directory, through the directory
// (so that a file that is a link keeps its own name): "Z:\ZOLMAIN.EXE".
std::string ProgramDirDosPath(const std::string& program_dir, const std::string& host_name);

// A regular file we may execute.
bool IsExecutableFile(const std::string& host_path);

}  // namespace launcher
