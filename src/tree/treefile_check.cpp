// Whether the nodes of a tree file make a tree that can be walked. Kept apart
// from the reading: it needs no drive, settings or screen.
#include <cstring>
#include <string_view>

#include "platform/sjis/sjis.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"

namespace zol {

namespace {

// A name a directory can have: a foreign file could otherwise make one node
// stand for a path elsewhere on the drive.
bool IsOneDirectoryName(const char* field, size_t size) {
  const std::string_view name(field, strnlen(field, size));
  if (name.empty() || name.size() == size || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size();) {
    const auto c = uint8_t(name[i]);
    // Plain bytes first, without a call: a start checks every node of the tree file.
    if (c < 0x80) {
      if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?') return false;
      ++i;
      continue;
    }
    const size_t len = platform::SjisCharLen(name, i);
    // A lead byte without its trail would take the separator after it.
    if (len == 1 && platform::IsSjisLead(c)) return false;
    i += len;
  }
  return true;
}

}  // namespace

bool TreeIsSound(const DirTreeNode* nodes, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    const DirTreeNode& n = nodes[i];
    if (n.parent < kRootNode || n.parent >= i) return false;
    if (!IsOneDirectoryName(n.name, sizeof n.name)) return false;
  }
  return true;
}

int16_t TreeFileNodeCount(const DirTreeNode* nodes, size_t size, int16_t capacity) {
  size_t whole = size / sizeof(DirTreeNode);
  if (capacity < 0) capacity = 0;
  if (whole > size_t(capacity)) whole = size_t(capacity);
  const auto count = int16_t(whole);
  return TreeIsSound(nodes, count) ? count : -1;
}

}  // namespace zol
