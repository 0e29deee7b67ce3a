#include "tree/nodepath.h"

#include <cstring>

#include "common/configblock.h"
#include "platform/dos/dos.h"
#include "tree/dirtree.h"

namespace zol {

int NodePath(int16_t node, char out[kNodePathSize]) {
  // Bounded by the array, not the count: the scan enters a node before it counts it.
  const int16_t capacity = Cfg().TreeMax;
  if (node < 0 || node >= capacity) {
    out[0] = '\\';
    out[1] = 0;
    return 1;
  }
  int16_t chain[20];
  int depth = 0;
  for (int16_t k = node; k >= 0 && k < capacity && depth < 20; k = NodeAt(k).parent) chain[depth++] = k;
  int len = 0;
  for (int i = depth - 1; i >= 0; --i) {
    const DirTreeNode& n = NodeAt(chain[i]);
    out[len++] = '\\';
    size_t nameLen = strnlen(n.name, 12);
    std::memcpy(out + len, n.name, nameLen);
    len += int(nameLen);
  }
  out[len] = 0;
  return len;
}

int ChangeToNode(int16_t node) {
  char path[kNodePathSize];
  NodePath(node, path);
  return platform::DosChangeDir(path);
}

}  // namespace zol
