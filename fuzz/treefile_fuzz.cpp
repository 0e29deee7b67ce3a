// Tree files as a drive may hold them: written by the program, cut short,
// foreign or damaged. Whatever is accepted must be a tree the program can
// walk: every node's parent chain ends at the root within its index, and the
// path of a node's names names exactly that node.
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/sjis/sjis.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"

namespace {

using zol::DirTreeNode;

constexpr int16_t kShippedTreeMax = 512;

// The components of a path joined from names, split as a path is split:
// at backslashes that are not the trail byte of a double-byte character.
size_t ComponentCount(std::string_view path) {
  size_t count = 1;
  for (size_t i = 0; i < path.size(); i += platform::SjisCharLen(path, i))
    if (platform::SjisCharLen(path, i) == 1 && path[i] == '\\') ++count;
  return count;
}

void CheckTree(const DirTreeNode* nodes, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    std::string path;
    int depth = 0;
    for (int16_t k = i; k != zol::kRootNode; k = nodes[k].parent) {
      FUZZ_CHECK(k >= 0 && k <= i && ++depth <= i + 1);
      const size_t len = strnlen(nodes[k].name, sizeof nodes[k].name);
      FUZZ_CHECK(len > 0 && len < sizeof nodes[k].name);
      path.insert(0, std::string(nodes[k].name, len) + (path.empty() ? "" : "\\"));
    }
    FUZZ_CHECK(ComponentCount(path) == size_t(depth));
  }
}

// The file read into an array of `capacity` nodes, as the reader does.
int16_t Load(std::string_view file, int16_t capacity, std::vector<DirTreeNode>* nodes) {
  nodes->assign(size_t(capacity), DirTreeNode{});
  const size_t size = std::min(file.size(), nodes->size() * sizeof(DirTreeNode));
  std::memcpy(nodes->data(), file.data(), size);
  const int16_t count = zol::TreeFileNodeCount(nodes->data(), size, capacity);
  FUZZ_CHECK(count == -1 || (count >= 0 && count <= capacity && size_t(count) * sizeof(DirTreeNode) <= size));
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::vector<DirTreeNode> nodes;
  const int16_t count = Load(file, kShippedTreeMax, &nodes);
  if (count < 0) return 0;
  CheckTree(nodes.data(), count);
  // A smaller array takes the front of the same file: still a sound tree.
  if (count > 1) {
    const auto half = int16_t(count / 2);
    FUZZ_CHECK(Load(file, half, &nodes) == half);
  }
  return 0;
}
