/*
 * Turns the word that names a program into a host path and tells whether the program lies in the
 * program directory. FindProgram picks the search by the word's form, and each search accepts a
 * candidate only through IsExecutableFile. The word is Shift-JIS: FromDosPath hands it to
 * DosToHostPath as it is, while the other ways convert it with HostText before they try host
 * files.
 */
#include "launcher/program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "launcher/command_words.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace launcher {
namespace {

// True when the last component has a "." (an extension).
bool HasExtension(const std::string& s) {
  // Steps by whole characters, because the second byte of a Shift-JIS character can equal the
  // backslash and must not count as a separator. Only a dot after the last separator counts:
  // "A.B\PROG" has no extension.
  size_t cut = 0;
  for (size_t i = 0; i < s.size(); i += platform::SjisCharLen(s, i))
    if (platform::SjisCharLen(s, i) == 1 && (s[i] == '\\' || s[i] == ':' || s[i] == '/')) cut = i + 1;
  return s.find('.', cut) != std::string::npos;
}

std::string Canonical(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  // A path that cannot be resolved is compared as it stands.
  if (!real) return path;
  std::string out = real;
  std::free(real);
  return out;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

bool FromDosPath(const std::string& word, std::string* host) {
  const char* suffixes[] = {"", ".EXE", ".COM"};
  for (const char* suffix : suffixes) {
    // The word as given is tried first; the suffixes follow only when it has no extension.
    if (*suffix && HasExtension(word)) break;
    std::string candidate;
    if (platform::DosToHostPath(word + suffix, &candidate) == 0 && IsExecutableFile(candidate)) {
      *host = candidate;
      return true;
    }
  }
  return false;
}

bool FromPath(const std::string& name, std::string* host) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The test is <= so that an empty entry after a final colon is still tried.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry is the current directory, as execvp has it.
    std::string candidate = end > start ? dirs.substr(start, end - start) : std::string(".");
    candidate += '/';
    candidate += name;
    if (IsExecutableFile(candidate)) {
      *host = candidate;
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool FromProgramDir(const std::string& sjis, const std::string& program_dir, std::string* host) {
  if (program_dir.empty()) return false;
  std::string name = HostText(sjis);
  std::string upper = HostText(UpperAscii(sjis));
  for (const std::string& candidate : {name, upper, upper + ".EXE", upper + ".COM"}) {
    // "edit" tries edit, EDIT, EDIT.EXE and EDIT.COM; "edit.exe" stops after EDIT.EXE.
    if (candidate != name && candidate != upper && HasExtension(sjis)) break;
    std::string full = program_dir + "/" + candidate;
    if (IsExecutableFile(full)) {
      *host = full;
      return true;
    }
  }
  return false;
}

bool IsPlain83(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  // "A.B.C" leaves "B.C", short enough for an extension, so a second dot needs its own test.
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
  for (char c : name)
    if (!(std::isalnum(uint8_t(c)) || c == '.' || c == '_' || c == '-' || c == '~')) return false;
  return true;
}

}  // namespace

std::string ProgramDirDosPath(const std::string& program_dir, const std::string& host_name) {
  std::string dir;
  // A plain 8.3 name is joined to the directory's DOS path in upper case. Other names go through
  // HostToDosPath as a whole, and if that fails too the host path is returned.
  if (IsPlain83(host_name) && platform::HostToDosPath(program_dir, &dir) == 0) {
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir + UpperAscii(host_name);
  }
  std::string full;
  if (platform::HostToDosPath(program_dir + "/" + host_name, &full) == 0) return full;
  return program_dir + "/" + host_name;
}

bool IsExecutableFile(const std::string& host_path) {
  struct stat st;
  // stat follows links, so a link to a regular file counts. Directories often have the execute bit
  // as well, hence the test for a regular file.
  return stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host_path.c_str(), X_OK) == 0;
}

bool FindProgram(const std::string& word, const std::string& program_dir, FoundProgram* found) {
  if (word.empty()) return false;
  std::string host;
  bool ok = false;
  if (word.find('/') != std::string::npos) {
    host = HostText(word);
    ok = IsExecutableFile(host);
  } else if (LooksLikeDosPath(word)) {
    ok = FromDosPath(word, &host);
  } else {
    ok = FromPath(HostText(word), &host) || FromProgramDir(word, program_dir, &host);
  }
  if (!ok) return false;
  found->host_path = host;
  // Both directories are resolved, so a program found through a linked PATH entry is still
  // recognised. The file itself is not resolved: a link inside the program directory counts as
  // lying there, whatever it points to.
  found->dos_program = !program_dir.empty() && Canonical(ParentOf(host)) == Canonical(program_dir);
  // Cleared so that a reused result keeps no path from an earlier search.
  found->dos_path.clear();
  if (found->dos_program) found->dos_path = ProgramDirDosPath(program_dir, host.substr(host.find_last_of('/') + 1));
  return true;
}

}  // namespace launcher
