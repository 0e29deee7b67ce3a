#include "archiver/huffman_lengths.h"

#include <algorithm>
#include <queue>
#include <utility>
#include <vector>

namespace archiver {

int HuffmanLengths(const uint32_t* freq, int n, uint8_t* len) {
  std::vector<int> used;
  for (int i = 0; i < n; ++i) {
    len[i] = 0;
    if (freq[i] != 0) used.push_back(i);
  }
  const int m = int(used.size());
  if (m < 2) return m;

  // The ordinary tree, leaves 0..m-1 and inner nodes after them.
  std::vector<int> parent(size_t(2 * m - 1), -1);
  using Node = std::pair<uint64_t, int>;
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
  for (int k = 0; k < m; ++k) heap.push({freq[used[size_t(k)]], k});
  int next = m;
  while (heap.size() > 1) {
    Node a = heap.top();
    heap.pop();
    Node b = heap.top();
    heap.pop();
    parent[size_t(a.second)] = parent[size_t(b.second)] = next;
    heap.push({a.first + b.first, next++});
  }
  std::vector<int> depth(size_t(2 * m - 1), 0);
  for (int k = 2 * m - 3; k >= 0; --k) depth[size_t(k)] = depth[size_t(parent[size_t(k)])] + 1;

  // Leaves deeper than the limit are counted at the limit, then leaves are
  // moved down from shorter lengths until the code is complete again
  // (taking one off the deepest level and splitting one a level up keeps
  // the number of leaves and lowers the Kraft sum by one step).
  uint32_t count[kMaxCodeBits + 1] = {};
  for (int k = 0; k < m; ++k) ++count[std::min(depth[size_t(k)], kMaxCodeBits)];
  uint64_t kraft = 0;
  for (int b = 1; b <= kMaxCodeBits; ++b) kraft += uint64_t(count[b]) << (kMaxCodeBits - b);
  while (kraft > (uint64_t(1) << kMaxCodeBits)) {
    --count[kMaxCodeBits];
    for (int b = kMaxCodeBits - 1; b > 0; --b) {
      if (count[b] != 0) {
        --count[b];
        count[b + 1] += 2;
        break;
      }
    }
    --kraft;
  }

  // The most frequent symbols take the shortest codes.
  std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return freq[a] > freq[b]; });
  size_t at = 0;
  for (int b = 1; b <= kMaxCodeBits; ++b)
    for (uint32_t c = 0; c < count[b]; ++c) len[used[at++]] = uint8_t(b);
  return m;
}

void CanonicalCodes(const uint8_t* len, int n, uint16_t* code) {
  uint32_t count[kMaxCodeBits + 1] = {};
  for (int i = 0; i < n; ++i) ++count[len[i]];
  count[0] = 0;
  uint32_t next[kMaxCodeBits + 2] = {};
  uint32_t c = 0;
  for (int b = 1; b <= kMaxCodeBits; ++b) {
    c = (c + count[b - 1]) << 1;
    next[b] = c;
  }
  for (int i = 0; i < n; ++i) code[i] = len[i] ? uint16_t(next[len[i]]++) : 0;
}

}  // namespace archiver
