/*
 * Builds the panel's path texts in fixed buffers. The test for a closing backslash and the cut of
 * argument 0 both rest on one forward walk that steps over double-byte characters. Finished texts
 * go out through Copy, which refuses a text that does not fit instead of cutting it.
 */
#include "core/paths.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/panelstate.h"
#include "platform/dos/dos.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

const char kListFileName[] = "__TEMP__.ZOL";

bool Copy(std::string_view s, char* out, size_t size) {
  // One byte is kept for the NUL; on failure out is left untouched.
  if (s.size() + 1 > size) return false;
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = 0;
  return true;
}

// Position just after the last real backslash of s, or npos.
size_t AfterLastBackslash(std::string_view s) {
  size_t after = std::string_view::npos;
  // Whether a 5Ch is a trail byte shows only from the start: 83h 5Ch 5Ch gives 3, 83h 5Ch alone
  // gives npos.
  for (size_t i = 0; i < s.size();) {
    uint8_t b1 = uint8_t(s[i]), b2 = i + 1 < s.size() ? uint8_t(s[i + 1]) : 0;
    if (IsKanjiPair(uint16_t(b1 << 8 | b2))) {
      i += 2;
    } else {
      if (b1 == '\\') after = i + 1;
      i += 1;
    }
  }
  return after;
}

}  // namespace

int ReadCurrentPath(char* out) {
  int drive = platform::DosGetCurrentDrive();
  char dir[64] = {};
  std::string path = std::string(1, char('A' + drive)) + ":\\";
  // MS-DOS returns the directory without drive and leading backslash, so both are put before it.
  int err = platform::DosGetCurrentDir(0, dir);
  if (err == 0) {
    std::string full = path + std::string(dir, strnlen(dir, sizeof dir));
    if (full.size() < size_t(kStartDirSize)) path = full;  // the start directory keeps its NUL
  }
  Copy(path, out, kPathSize);
  return err;
}

bool EndsWithBackslash(std::string_view s) {
  return !s.empty() && AfterLastBackslash(s) == s.size();
}

bool MakeListFilePath(std::string_view dir, char* out, size_t size) {
  std::string path(dir);
  if (path.size() > 3 && !EndsWithBackslash(dir)) path += '\\';
  path += kListFileName;
  if (Copy(path, out, size)) return true;
  if (size) out[0] = 0;
  return false;
}

std::string ListFileDirectory(const char* startDir, bool* fromStartDir, std::string* host) {
  *fromStartDir = false;
  host->clear();
  for (const char* name : {"ZOL", "TMP", "TEMP"}) {
    // A host path's DOS form means reading the directories of its long
    // names: whether it has one is all that is asked here.
    const char* v = std::getenv(name);
    if (v && v[0] == '/') {
      // A host path outside the drives is passed over and the next variable tried.
      if (!platform::HostPathOnADrive(v)) continue;
      *host = v;
      return "";
    }
    std::string value;
    if (platform::DosGetEnv(name, &value) && !value.empty()) return value;
  }
  *fromStartDir = true;
  return std::string(startDir, strnlen(startDir, kStartDirSize));
}

bool ProgramDirectory(std::string_view argv0, char* out, size_t size) {
  size_t cut = AfterLastBackslash(argv0);
  // C:ZOL.EXE gives C:, and a bare name gives an empty directory.
  if (cut == std::string_view::npos) cut = (argv0.size() >= 2 && argv0[1] == ':') ? 2 : 0;
  return Copy(argv0.substr(0, cut), out, size);
}

}  // namespace zol
