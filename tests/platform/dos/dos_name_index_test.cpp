// The 8.3 name index against a standard map, over random insertions,
// look-ups and erasures: a small key space makes probe runs collide and wrap
// around the table, so erasing from the middle of a run is exercised, and
// names longer than a slot holds take the other path.
#include "platform/dos/dos_name_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

namespace platform::dosimpl {
namespace {

TEST(DosNameIndex, BehavesAsAMapThroughRandomChanges) {
  std::mt19937 random(83);
  for (int round = 0; round < 20; ++round) {
    DosNameIndex index;
    std::unordered_map<std::string, uint32_t> model;
    if (round % 2) index.reserve(random() % 300);
    const int keys = 8 + int(random() % 400);
    for (int step = 0; step < 4000; ++step) {
      std::string key = "F" + std::to_string(random() % keys) + ".TXT";
      if (random() % 16 == 0) key = "LONGER-THAN-8.3-" + key;  // not inline
      if (random() % 64 == 0) key.clear();
      const uint32_t value = uint32_t(random());
      SCOPED_TRACE(key);
      switch (random() % 5) {
        case 0:
        case 1: {
          auto [it, fresh] = index.emplace(key, value);
          auto [mit, mfresh] = model.emplace(key, value);
          ASSERT_EQ(fresh, mfresh);
          ASSERT_EQ(it->second, mit->second);
          break;
        }
        case 2:
          index[key] = value;
          model[key] = value;
          break;
        case 3:
          ASSERT_EQ(index.erase(key), model.erase(key));
          break;
        default:
          if (auto* it = index.find(key); it != index.end()) {
            index.erase(it);
            model.erase(key);
          }
      }
      ASSERT_EQ(index.size(), model.size());
    }
    for (const auto& [key, value] : model) {
      const auto* it = std::as_const(index).find(key);
      ASSERT_TRUE(it != index.end()) << key;
      EXPECT_EQ(it->second, value) << key;
    }
    for (int k = 0; k < keys; ++k) {
      const std::string key = "F" + std::to_string(k) + ".TXT";
      EXPECT_EQ(index.find(key) != index.end(), model.count(key) == 1) << key;
    }
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_TRUE(index.find("F1.TXT") == index.end());
  }
}

}  // namespace
}  // namespace platform::dosimpl
