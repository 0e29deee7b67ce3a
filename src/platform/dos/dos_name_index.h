// The entries of a listing by their 8.3 names: a hash table of its own kind
// whose slots hold the short names themselves. Every listing the session
// keeps has one, and a node-based map cost some 64 bytes a name (128 KB for a
// directory of 2000 files) where a slot costs 20.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::dosimpl {

class DosNameIndex {
 public:
  static constexpr size_t kInlineKey = 12;  // "FILENAME.EXT"
  struct Slot {
    uint32_t second;  // the entry's index (named as a map's value is)
    uint8_t len;      // kFree, kLong, or the key's length
    char key[kInlineKey];
  };
  // Iterators are slots, end() is none; like a map's, they last until the
  // next insertion or erasure.
  Slot* find(std::string_view key) { return const_cast<Slot*>(std::as_const(*this).find(key)); }
  const Slot* find(std::string_view key) const;
  std::nullptr_t end() const { return nullptr; }
  std::pair<Slot*, bool> emplace(std::string_view key, uint32_t value);
  uint32_t& operator[](std::string_view key) { return emplace(key, 0).first->second; }
  void erase(Slot* slot);
  size_t erase(std::string_view key);
  void clear();
  void reserve(size_t n);
  size_t size() const { return size_; }

 private:
  static constexpr uint8_t kFree = 0xFF;
  static constexpr uint8_t kLong = 0xFE;  // key holds an index into long_keys_
  std::string_view KeyOf(const Slot& s) const;
  size_t Home(std::string_view key) const;
  size_t After(size_t i) const;
  const Slot* FindFrom(size_t home, std::string_view key) const;
  void Grow(size_t capacity);

  std::vector<Slot> slots_;  // linear probing, at most three quarters full
  size_t size_ = 0;
  // Names longer than a slot holds (none that 8.3 naming makes).
  std::vector<std::string> long_keys_;
};

}  // namespace platform::dosimpl
