/*
 * Builds the path line's text by splitting the DOS path into components and pairing each, by
 * index, with the long name DosLongNames returns. A component without a long name, or every one
 * when the call fails, falls back to its 8.3 name.
 */
#include "panel/pathline_names.h"

#include <cstring>
#include <vector>

#include "core/panelstate.h"
#include "panel/textformat.h"
#include "platform/dos/dos_long_names.h"
#include "platform/sjis/sjis.h"

namespace zol {

namespace {

std::string Lowered(std::string text) {
  LowerAsciiSjis(text.data());
  return text;
}

// The components of a DOS path after "X:\".
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> out;
  std::string comp;
  for (size_t i = 3; i < path.size();) {
    // Steps by whole characters, because the trail byte of a double-byte character can be 5Ch, the
    // backslash.
    const size_t n = platform::SjisCharLen(path, i);
    if (n == 1 && path[i] == '\\') {
      out.push_back(comp);
      comp.clear();
    } else {
      comp.append(path, i, n);
    }
    i += n;
  }
  if (!comp.empty()) out.push_back(comp);
  return out;
}

}  // namespace

std::string PathLineNames(const char* file, bool lowerFile, size_t width) {
  std::string path(g_Panel.currentPath, strnlen(g_Panel.currentPath, kPathSize - 1));
  // Counted before the file is appended, so this is the file's index: 1 for "A:\DOC".
  const size_t fileAt = Components(path).size();
  if (file) {
    if (path.size() > 3) path += '\\';
    path += file;
  }
  std::vector<std::string> longNames;
  if (platform::DosLongNames(path.c_str(), &longNames) != 0) longNames.clear();
  const std::vector<std::string> comps = Components(path);
  std::string text = Lowered(path.substr(0, 3));
  for (size_t i = 0; i < comps.size(); ++i) {
    if (i > 0) text += '\\';
    if (i < longNames.size() && !longNames[i].empty()) {
      text += longNames[i];
    } else {
      text += (i == fileAt && !lowerFile) ? comps[i] : Lowered(comps[i]);
    }
  }
  if (text.size() <= width) return text;
  // With 60 bytes and width 54 the cut is at 6, or at 7 when a double-byte character starts at
  // byte 5.
  size_t cut = 0;
  while (cut < text.size() && text.size() - cut > width) cut += platform::SjisCharLen(text, cut);
  return text.substr(cut);
}

std::string LongNameOf(const char* dosPath) {
  std::vector<std::string> names;
  if (platform::DosLongNames(dosPath, &names) != 0 || names.empty()) return {};
  return names.back();
}

}  // namespace zol
