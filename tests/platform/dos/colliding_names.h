// Long names that all get one alias hash, for tests of alias numbering.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::testing {

// Long names that all get one alias hash. Each step of FNV-1a is a
// bijection of the state, so two blocks that lead to one state (found by the
// birthday bound, some 2^16 tries) do so inside every longer name: k such
// pairs in a row give 2^k names with one 32-bit hash.
inline std::vector<std::string> CollidingNames(size_t count) {
  auto step = [](uint32_t h, const std::string& s) {
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
  };
  auto block = [](uint32_t i) {  // scattered, so that no byte stays fixed
    const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    uint64_t v = (uint64_t(i) + 1) * 0x9E3779B97F4A7C15ull;
    v ^= v >> 29;
    std::string w;
    for (int k = 0; k < 6; ++k, v /= 36) w.push_back(kAlphabet[v % 36]);
    return w;
  };
  std::vector<std::pair<std::string, std::string>> blocks;
  uint32_t state = step(2166136261u, "collide");
  while ((size_t(1) << blocks.size()) < count) {
    std::unordered_map<uint32_t, uint32_t> seen;  // state -> block number
    for (uint32_t i = 0;; ++i) {
      std::string w = block(i);
      auto [it, fresh] = seen.emplace(step(state, w), i);
      if (!fresh && block(it->second) != w) {
        blocks.emplace_back(block(it->second), w);
        state = it->first;
        break;
      }
    }
  }
  std::vector<std::string> names;
  for (size_t n = 0; n < count; ++n) {
    std::string name = "collide";
    for (size_t b = 0; b < blocks.size(); ++b) name += (n >> b) & 1 ? blocks[b].second : blocks[b].first;
    names.push_back(name + ".txt");
  }
  return names;
}

}  // namespace platform::testing
