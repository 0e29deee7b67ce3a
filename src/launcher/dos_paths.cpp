/*
 * Translates words of a DOS command line into host arguments and finds the host form of the DOS
 * current directory. HostArguments tries a wildcard, a DOS path and an existing entry in turn, and
 * falls back to plain UTF-8 text. A word without a directory part yields a bare host name, which a
 * program resolves only when it runs in the directory EnterCurrentDir changes to.
 */
#include "launcher/dos_paths.h"

#include <unistd.h>

#include <algorithm>

#include "launcher/report.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace launcher {
namespace {

constexpr uint8_t kFindAll = platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                             platform::kAttrDirectory | platform::kAttrArchive;
// What a shell's "*" would offer: no hidden or system entries.
constexpr uint8_t kFindVisible = platform::kAttrReadOnly | platform::kAttrDirectory | platform::kAttrArchive;

std::string BaseName(const std::string& host) {
  size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

// True for a run of dots of whatever length, so "." and ".." are neither offered by a wildcard nor
// looked up as entries.
bool IsDots(const std::string& s) { return !s.empty() && s.find_first_not_of('.') == std::string::npos; }

// The directory part of a DOS pattern, with its final separator ("A:", "SUB\", "").
std::string DirPart(const std::string& s) {
  // "A:*.C" gives "A:" and "A:\SUB\*.C" gives "A:\SUB\"; a later backslash overrides the cut after
  // the colon.
  size_t cut = 0;
  if (s.size() >= 2 && s[1] == ':') cut = 2;
  for (size_t i = 0; i < s.size(); i += platform::SjisCharLen(s, i))
    if (platform::SjisCharLen(s, i) == 1 && s[i] == '\\') cut = i + 1;
  return s.substr(0, cut);
}

// The search returns bare names, so the directory part goes back in front before each is
// translated. Names that cannot be translated are left out. The result is in byte order of the
// host names, not in directory order.
std::vector<std::string> ExpandWildcard(const std::string& pattern) {
  std::vector<std::string> out;
  std::string dir = DirPart(pattern);
  platform::DosDta dta{};
  for (int rc = platform::DosFindFirst(pattern.c_str(), kFindVisible, &dta); rc == 0;
       rc = platform::DosFindNext(&dta)) {
    std::string name = dta.name;
    if (IsDots(name)) continue;
    std::string host;
    if (platform::DosToHostPath(dir + name, &host) != 0) continue;
    out.push_back(dir.empty() ? BaseName(host) : host);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool NamesEntryHere(const std::string& name) {
  if (name.empty() || IsDots(name) || name.find('/') != std::string::npos) return false;
  platform::DosDta dta{};
  return platform::DosFindFirst(name.c_str(), kFindAll, &dta) == 0;
}

}  // namespace

int CurrentDosDir(std::string* dos) {
  char dir[64] = {};
  // The buffer receives the path without its drive and root: drive 0 with "SUB" becomes "A:\SUB"
  // below. On an error *dos stays as it was.
  int rc = platform::DosGetCurrentDir(0, dir);
  if (rc != 0) return rc;
  *dos = std::string(1, char('A' + platform::DosGetCurrentDrive())) + ":\\" + dir;
  return 0;
}

int CurrentHostDir(std::string* host) {
  std::string dos;
  int rc = CurrentDosDir(&dos);
  return rc != 0 ? rc : platform::DosToHostPath(dos, host);
}

int EnterCurrentDir() {
  std::string host;
  if (CurrentHostDir(&host) != 0 || chdir(host.c_str()) != 0) {
    std::string dos;
    CurrentDosDir(&dos);
    Report(HostText(dos) + ": 現在のディレクトリに移れません。");
    return -1;
  }
  return 0;
}

std::vector<std::string> HostArguments(const Word& word) {
  if (word.op) return {word.text};
  const std::string& s = word.text;
  // Tested before LooksLikeDosPath because "A:\*.C" satisfies both. A word with '/' is not
  // expanded as a DOS pattern.
  if (HasWildcard(word) && s.find('/') == std::string::npos) {
    std::vector<std::string> found = ExpandWildcard(s);
    if (!found.empty()) return found;
    return {HostText(s)};  // no match: the word as it is, as a shell does
  }
  std::string host;
  if (LooksLikeDosPath(s)) {
    if (platform::DosToHostPath(s, &host) == 0) return {host};
    return {HostText(s)};
  }
  // An ordinary word counts as a file name only if such an entry exists now; otherwise it passes
  // through as text.
  if (NamesEntryHere(s) && platform::DosToHostPath(s, &host) == 0) return {BaseName(host)};
  return {HostText(s)};
}

std::string HostFileArgument(const Word& word) {
  const std::string& s = word.text;
  std::string host;
  // No search for the entry here, since a redirection target may be about to be created. A
  // wildcard is not expanded either, so there is exactly one result.
  if (s.find('/') == std::string::npos && !s.empty() && !IsDots(s) && platform::DosToHostPath(s, &host) == 0)
    return LooksLikeDosPath(s) ? host : BaseName(host);
  return HostText(s);
}

}  // namespace launcher
