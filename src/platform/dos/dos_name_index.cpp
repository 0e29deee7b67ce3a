#include "platform/dos/dos_name_index.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace platform::dosimpl {

std::string_view DosNameIndex::KeyOf(const Slot& s) const {
  if (s.len != kLong) return std::string_view(s.key, s.len);
  uint32_t at;
  std::memcpy(&at, s.key, sizeof at);
  return long_keys_[at];
}

// The hash scaled to the table (a multiplication where a remainder cost a
// division for every name a listing holds).
size_t DosNameIndex::Home(std::string_view key) const {
  const uint64_t h = std::hash<std::string_view>{}(key);
  return size_t((unsigned __int128)h * slots_.size() >> 64);
}

size_t DosNameIndex::After(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

const DosNameIndex::Slot* DosNameIndex::FindFrom(size_t home, std::string_view key) const {
  for (size_t i = home;; i = After(i)) {
    const Slot& s = slots_[i];
    if (s.len == kFree) return nullptr;
    if (KeyOf(s) == key) return &s;
  }
}

const DosNameIndex::Slot* DosNameIndex::find(std::string_view key) const {
  if (size_ == 0) return nullptr;
  return FindFrom(Home(key), key);
}

std::pair<DosNameIndex::Slot*, bool> DosNameIndex::emplace(std::string_view key, uint32_t value) {
  if ((size_ + 1) * 4 > slots_.size() * 3) Grow(std::max<size_t>(16, slots_.size() * 2));
  // One hash for the look-up and the insertion: a listing's names are
  // nearly all new.
  size_t i = Home(key);
  if (size_ > 0)
    if (const Slot* found = FindFrom(i, key)) return {const_cast<Slot*>(found), false};
  while (slots_[i].len != kFree) i = After(i);
  Slot& s = slots_[i];
  s.second = value;
  if (key.size() <= kInlineKey) {
    s.len = uint8_t(key.size());
    if (!key.empty()) std::memcpy(s.key, key.data(), key.size());
  } else {
    s.len = kLong;
    const uint32_t at = uint32_t(long_keys_.size());
    long_keys_.emplace_back(key);
    std::memcpy(s.key, &at, sizeof at);
  }
  ++size_;
  return {&s, true};
}

void DosNameIndex::erase(Slot* slot) {
  // Backward shift: each later slot of the probe run moves into the hole
  // when its home does not lie between the hole and itself, so no run of
  // probes is ever cut short by a freed slot.
  size_t hole = size_t(slot - slots_.data());
  if (slot->len == kLong) {
    uint32_t at;
    std::memcpy(&at, slot->key, sizeof at);
    long_keys_[at].clear();
    long_keys_[at].shrink_to_fit();
  }
  slots_[hole].len = kFree;
  --size_;
  for (size_t j = After(hole); slots_[j].len != kFree; j = After(j)) {
    const size_t home = Home(KeyOf(slots_[j]));
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    slots_[hole] = slots_[j];
    slots_[j].len = kFree;
    hole = j;
  }
  if (size_ == 0) long_keys_.clear();
}

size_t DosNameIndex::erase(std::string_view key) {
  Slot* s = find(key);
  if (!s) return 0;
  erase(s);
  return 1;
}

void DosNameIndex::clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  long_keys_.clear();
  size_ = 0;
}

void DosNameIndex::reserve(size_t n) {
  const size_t wanted = n + n / 3 + 1;
  if (wanted > slots_.size()) Grow(wanted);
}

void DosNameIndex::Grow(size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{0, kFree, {}});
  for (const Slot& s : old) {
    if (s.len == kFree) continue;
    size_t i = Home(KeyOf(s));
    while (slots_[i].len != kFree) i = After(i);
    slots_[i] = s;
  }
}

}  // namespace platform::dosimpl
