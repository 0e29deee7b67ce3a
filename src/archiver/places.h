// Where the words of the command line lead. Started by the launcher (the
// machine is there), the words are DOS paths in Shift-JIS, with 8.3 names
// and aliases that stand for long host names; run from a host shell, they
// are host paths.
#pragma once
#include <string>
#include <vector>

namespace archiver {

struct InputFile {
  std::string host_path;
  std::string stored_name;  // the host base name in Shift-JIS
};

class Places {
 public:
  explicit Places(bool dos) : dos_(dos) {}
  bool dos() const { return dos_; }
  // A word as the user's terminal shows it.
  std::string Shown(const std::string& word) const;
  // The archive's host path; ".LZH" is added to a name without extension.
  bool ArchivePath(const std::string& word, std::string* host, std::string* error) const;
  // The files the words name: "@LIST" stands for the lines of LIST, a DOS
  // wildcard for what it matches. Words that name nothing usable go to
  // *errors, one line each.
  std::vector<InputFile> InputFiles(const std::vector<std::string>& words, std::vector<std::string>* errors) const;

 private:
  bool HostPath(const std::string& word, std::string* host) const;
  void AddWord(const std::string& word, std::vector<InputFile>* out, std::vector<std::string>* errors) const;
  bool dos_;
};

}  // namespace archiver
