/*
 * Decides what kind an entry is and splits its stored path into names. A drive or leading
 * separator is refused before splitting; then a part is closed at each separator and once more at
 * the end. Use parts only on kOk, since a refusal can leave earlier names in it.
 */
#include "archiver/entry_path.h"

#include "platform/sjis/sjis.h"

namespace archiver {
namespace {

constexpr uint16_t kUnixTypeMask = 0xF000;
constexpr uint16_t kUnixLink = 0xA000;
const std::string kDirectoryMethod = "-lhd-";

bool IsSeparator(std::string_view s, size_t i) {
  const char c = s[i];
  return c == kPathSeparator || c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

EntryKind KindOf(const LzhHeader& h) {
  // Tested before the method, so a link by mode is one even without -lhd-.
  if (h.has_unix_mode && (h.unix_mode & kUnixTypeMask) == kUnixLink) return EntryKind::kLink;
  if (h.method != kDirectoryMethod) return EntryKind::kFile;
  if (h.path.find('|') != std::string::npos) return EntryKind::kLink;
  return EntryKind::kDirectory;
}

PathVerdict SplitStoredPath(std::string_view path, std::vector<std::string>* parts) {
  parts->clear();
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') return PathVerdict::kDrive;
  if (!path.empty() && IsSeparator(path, 0)) return PathVerdict::kAbsolute;
  std::string part;
  auto close = [&]() {
    // Refused wherever it stands, even in "a/../b"; "a/./b//c" gives a, b, c.
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts->push_back(part);
    part.clear();
    return true;
  };
  for (size_t i = 0; i < path.size();) {
    const size_t len = platform::SjisCharLen(path, i);
    if (len == 1 && IsSeparator(path, i)) {
      if (!close()) return PathVerdict::kParent;
    } else {
      part.append(path.substr(i, len));
    }
    i += len;
  }
  // The last part has no separator after it, so "a/.." is caught here.
  if (!close()) return PathVerdict::kParent;
  return parts->empty() ? PathVerdict::kEmpty : PathVerdict::kOk;
}

}  // namespace archiver
