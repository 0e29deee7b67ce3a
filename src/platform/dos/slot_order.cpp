#include "platform/dos/slot_order.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/dos/work_files.h"

namespace platform::dosimpl {

namespace {

// One name a slot (empty: a free slot), each ended by a NUL: host names may
// hold any byte but NUL and '/'.
using Slots = std::vector<std::string>;

int SlotDir() {
  static int fd = -2;
  static std::string for_base;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const std::string base = std::string(xdg ? xdg : "") + '\n' + (home ? home : "");
  if (fd == -2 || base != for_base) {
    if (fd >= 0) close(fd);
    fd = OpenSlotOrderDir();
    for_base = base;
  }
  return fd;
}

std::string FileName(const struct stat& dir) {
  char name[64];
  std::snprintf(name, sizeof name, "%" PRIxMAX "-%" PRIxMAX, uintmax_t(dir.st_dev), uintmax_t(dir.st_ino));
  return name;
}

// False when the directory has no order (or it cannot be read).
bool Load(const struct stat& dir, Slots* slots) {
  const int d = SlotDir();
  if (d < 0) return false;
  const int fd = openat(d, FileName(dir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // Read straight into the text: a large buffer on the stack would stay
  // resident for the rest of the run.
  constexpr size_t kStep = 16384;
  std::string all;
  for (;;) {
    const size_t had = all.size();
    all.resize(had + kStep);
    const ssize_t n = read(fd, all.data() + had, kStep);
    all.resize(had + size_t(n > 0 ? n : 0));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  close(fd);
  slots->clear();
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find('\0', at);
    if (end == std::string::npos) break;
    slots->push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

// Written whole beside and renamed over, so a reader never meets half an order.
void Save(const struct stat& dir, Slots* slots) {
  const int d = SlotDir();
  if (d < 0) return;
  while (!slots->empty() && slots->back().empty()) slots->pop_back();
  std::string all;
  for (const std::string& s : *slots) all += s + '\0';
  const std::string name = FileName(dir), temp = name + ".new";
  const int fd = openat(d, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  bool ok = true;
  for (size_t at = 0; ok && at < all.size();) {
    const ssize_t n = write(fd, all.data() + at, all.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += size_t(n);
  }
  ok = close(fd) == 0 && ok;
  if (!ok || renameat(d, temp.c_str(), d, name.c_str()) != 0) unlinkat(d, temp.c_str(), 0);
}

template <class Edit>
void Change(int dirfd, Edit edit) {
  struct stat dir;
  if (fstat(dirfd, &dir) != 0) return;
  Slots slots;
  if (!Load(dir, &slots)) return;
  edit(&slots);
  Save(dir, &slots);
}

void Free(Slots* slots, const std::string& host) {
  for (std::string& s : *slots)
    if (s == host) s.clear();
}

void Take(Slots* slots, const std::string& host) {
  for (const std::string& s : *slots)
    if (s == host) return;
  for (std::string& s : *slots)
    if (s.empty()) {
      s = host;
      return;
    }
  slots->push_back(host);
}

}  // namespace

bool HasSlotOrder(const struct stat& dir) {
  const int d = SlotDir();
  return d >= 0 && faccessat(d, FileName(dir).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OrderBySlots(const struct stat& dir, HostItems* items) {
  Slots slots;
  if (!Load(dir, &slots)) return false;
  std::unordered_map<std::string, size_t> slot_of;
  for (size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].empty()) slot_of.emplace(slots[i], i);
  std::vector<std::pair<size_t, size_t>> keys;  // (slot or past all of them, host position)
  keys.reserve(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    auto it = slot_of.find((*items)[i].first);
    keys.emplace_back(it == slot_of.end() ? slots.size() : it->second, i);
  }
  std::sort(keys.begin(), keys.end());
  HostItems ordered;
  ordered.reserve(items->size());
  for (auto& k : keys) ordered.push_back(std::move((*items)[k.second]));
  *items = std::move(ordered);
  return true;
}

void SlotsBeforeChange(int dirfd) {
  struct stat dir;
  if (fstat(dirfd, &dir) != 0 || HasSlotOrder(dir)) return;
  // The first change: the order so far is the host's.
  HostItems items;
  if (ReadHostItems(dirfd, &items) != 0) return;
  Slots slots;
  for (auto& item : items) slots.push_back(std::move(item.first));
  Save(dir, &slots);
}

void SlotArrived(int dirfd, const std::string& host) {
  Change(dirfd, [&](Slots* s) {
    Take(s, host);
  });
}

void SlotLeft(int dirfd, const std::string& host) {
  Change(dirfd, [&](Slots* s) { Free(s, host); });
}

void SlotRenamed(int dirfd, const std::string& from, const std::string& to) {
  Change(dirfd, [&](Slots* s) {
    bool kept = false;
    Free(s, to);  // a name replaced gives up its slot
    for (std::string& n : *s)
      if (n == from) n = to, kept = true;
    if (!kept) Take(s, to);
  });
}

}  // namespace platform::dosimpl
