// Whether the nodes of a tree file make a tree that can be walked. Kept apart
// from the reading: it needs no drive, settings or screen.
#include <array>
#include <cstring>

#include "platform/sjis/sjis.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"

namespace zol {

namespace {

// The plain bytes a name may not hold (a separator, a drive's colon, a
// wildcard), looked up in one step: a start checks every node of the tree file.
constexpr std::array<bool, 0x80> kRefusedPlainBytes = [] {
  std::array<bool, 0x80> refused{};
  for (char c : {'\\', '/', ':', '*', '?'}) refused[size_t(c)] = true;
  return refused;
}();

// A name a directory can have: a foreign file could otherwise make one node
// stand for a path elsewhere on the drive. One pass over the field, which
// must end within it.
bool IsOneDirectoryName(const char* field, size_t size) {
  size_t i = 0;
  while (i < size && field[i] != 0) {
    const auto c = uint8_t(field[i]);
    if (c < 0x80) {
      if (kRefusedPlainBytes[c]) return false;
      ++i;
      continue;
    }
    // A lead byte without its trail would take the separator after it.
    if (!platform::IsSjisLead(c)) {
      ++i;
    } else if (i + 1 < size && platform::IsSjisTrail(uint8_t(field[i + 1]))) {
      i += 2;
    } else {
      return false;
    }
  }
  if (i == 0 || i == size) return false;
  return !(field[0] == '.' && (i == 1 || (i == 2 && field[1] == '.')));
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
