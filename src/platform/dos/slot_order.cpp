#include "platform/dos/slot_order.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <list>
#include <queue>
#include <unordered_map>
#include <vector>

#include "platform/dos/work_files.h"

namespace platform::dosimpl {

namespace {

// The file holds one name a slot (empty: a free slot), each ended by a NUL:
// host names may hold any byte but NUL and '/'. The changes since it was
// last written whole follow as records that begin with '/', so that no name
// is taken for one: "/+name" an arrival, "/-name" a departure, "/=from/to" a
// rename. A change then costs one short append, and a crash loses at most
// the record being written (one cut short has no NUL and is left out).
constexpr char kRecord = '/';
constexpr char kArrived = '+', kLeft = '-', kRenamed = '=';

// Records beyond this many (and beyond the slots they stand beside) have
// the file written whole again, so it stays within a few times its slots.
constexpr size_t kMinRecords = 64;
// Orders kept in memory between changes (the directories of one copy).
constexpr size_t kKeptOrders = 4;

// A directory's slots, with what an arrival and a departure look up.
struct Slots {
  std::vector<std::string> names;
  std::unordered_map<std::string, size_t> slot_of;
  std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> free;  // the lowest first

  void Take(const std::string& host) {
    if (slot_of.count(host)) return;
    while (!free.empty() && !names[free.top()].empty()) free.pop();
    size_t slot = names.size();
    if (!free.empty()) {
      slot = free.top();
      free.pop();
      names[slot] = host;
    } else {
      names.push_back(host);
    }
    slot_of.emplace(host, slot);
  }
  void Free(const std::string& host) {
    auto it = slot_of.find(host);
    if (it == slot_of.end()) return;
    names[it->second].clear();
    free.push(it->second);
    slot_of.erase(it);
  }
  // A rename in place keeps the slot; a name replaced gives up its own.
  void Rename(const std::string& from, const std::string& to) {
    Free(to);
    auto it = slot_of.find(from);
    if (it == slot_of.end()) {
      Take(to);
      return;
    }
    const size_t slot = it->second;
    slot_of.erase(it);
    names[slot] = to;
    slot_of.emplace(to, slot);
  }
  // A name of the written slots (a name met twice keeps its first slot).
  void Place(std::string host) {
    if (!host.empty() && !slot_of.emplace(host, names.size()).second) host.clear();
    if (host.empty()) free.push(names.size());
    names.push_back(std::move(host));
  }
};

// The order of one directory as this process last read or wrote its file;
// good while the file is that same one (identity, size and time).
struct KeptOrder {
  dev_t dev;
  ino_t ino;
  struct stat file;
  size_t records;  // appended since the file was written whole
  bool clean_end;  // the file ends after a whole name or record
  Slots slots;
};

std::list<KeptOrder>& Kept() {
  static std::list<KeptOrder> kept;
  return kept;
}

int SlotDir() {
  static DirRecords records("zol/slots");
  bool moved = false;
  const int fd = records.Fd(&moved);
  if (moved) Kept().clear();  // the orders kept were another cache's
  return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Applies one record; false for one that cannot be a record (a cut-short
// record that the next one was appended to).
bool Apply(Slots* s, const std::string& r) {
  if (r.size() < 3) return false;
  const std::string body = r.substr(2);
  const size_t slash = body.find(kRecord);
  if (r[1] == kRenamed) {
    if (slash == std::string::npos || slash == 0 || slash + 1 == body.size() ||
        body.find(kRecord, slash + 1) != std::string::npos)
      return false;
    s->Rename(body.substr(0, slash), body.substr(slash + 1));
    return true;
  }
  if (slash != std::string::npos) return false;
  if (r[1] == kArrived) s->Take(body);
  else if (r[1] == kLeft) s->Free(body);
  else return false;
  return true;
}

bool ReadAll(int fd, std::string* all) {
  // Read straight into the text: a large buffer on the stack would stay
  // resident for the rest of the run.
  constexpr size_t kStep = 16384;
  for (;;) {
    const size_t had = all->size();
    all->resize(had + kStep);
    const ssize_t n = read(fd, all->data() + had, kStep);
    all->resize(had + size_t(n > 0 ? n : 0));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
  }
}

// The directory's order, from memory while its file is unchanged; null
// when the directory has no order (or it cannot be read).
KeptOrder* Load(const struct stat& dir) {
  const int d = SlotDir();
  if (d < 0) return nullptr;
  auto& kept = Kept();
  const std::string name = DirRecords::NameOf(dir);
  struct stat file;
  if (fstatat(d, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) {
    kept.remove_if([&](const KeptOrder& k) { return k.dev == dir.st_dev && k.ino == dir.st_ino; });
    return nullptr;
  }
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->dev != dir.st_dev || it->ino != dir.st_ino) continue;
    if (SameFile(it->file, file)) {
      kept.splice(kept.begin(), kept, it);
      return &kept.front();
    }
    kept.erase(it);
    break;
  }
  const int fd = openat(d, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  std::string all;
  const bool read_whole = ReadAll(fd, &all) && fstat(fd, &file) == 0;
  close(fd);
  if (!read_whole) return nullptr;
  KeptOrder k{dir.st_dev, dir.st_ino, file, 0, all.empty() || all.back() == '\0', {}};
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find('\0', at);
    if (end == std::string::npos) break;
    std::string item = all.substr(at, end - at);
    at = end + 1;
    if (item.empty() || item[0] != kRecord) {
      k.slots.Place(std::move(item));
    } else {
      Apply(&k.slots, item);
      ++k.records;
    }
  }
  kept.push_front(std::move(k));
  if (kept.size() > kKeptOrders) kept.pop_back();
  return &kept.front();
}

// Written whole beside and renamed over, so a reader never meets half an order.
bool WriteWhole(int d, const std::string& name, std::vector<std::string> names, struct stat* file) {
  while (!names.empty() && names.back().empty()) names.pop_back();
  std::string all;
  for (const std::string& s : names) all.append(s).push_back('\0');
  const std::string temp = name + ".new";
  const int fd = openat(d, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t at = 0; ok && at < all.size();) {
    const ssize_t n = write(fd, all.data() + at, all.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += size_t(n);
  }
  ok = fstat(fd, file) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (!ok || renameat(d, temp.c_str(), d, name.c_str()) != 0) {
    unlinkat(d, temp.c_str(), 0);
    return false;
  }
  return true;
}

enum class Appended { kDone, kStale, kFailed };

// Appends one record. kStale: the file was not as this process left it (and
// nothing was written); kFailed: it is read again next time.
Appended Append(int d, const std::string& name, const std::string& record, KeptOrder* k) {
  const int fd = openat(d, name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Appended::kFailed;
  struct stat before;
  if (fstat(fd, &before) != 0 || !SameFile(before, k->file)) {
    close(fd);
    return Appended::kStale;
  }
  const std::string bytes = record + '\0';
  ssize_t n;
  do n = write(fd, bytes.data(), bytes.size());
  while (n < 0 && errno == EINTR);
  // Another process's record written meanwhile shows in the size.
  struct stat after;
  const bool ok = n == ssize_t(bytes.size()) && fstat(fd, &after) == 0 &&
                  after.st_size == before.st_size + off_t(bytes.size());
  close(fd);
  if (!ok) return Appended::kFailed;
  k->file = after;
  ++k->records;
  return Appended::kDone;
}

void Drop(const struct stat& dir) {
  Kept().remove_if([&](const KeptOrder& o) { return o.dev == dir.st_dev && o.ino == dir.st_ino; });
}

// A change of the directory open as dirfd: made in the kept order and
// written to its file as a record, or the file written whole now and then.
void Change(int dirfd, const std::string& record, const std::function<void(Slots*)>& edit) {
  struct stat dir;
  if (fstat(dirfd, &dir) != 0) return;
  KeptOrder* k = Load(dir);
  if (!k) return;
  const int d = SlotDir();
  const std::string name = DirRecords::NameOf(dir);
  if (k->clean_end && k->records < std::max(kMinRecords, k->slots.slot_of.size())) {
    edit(&k->slots);
    const Appended a = Append(d, name, record, k);
    if (a == Appended::kDone) return;
    Drop(dir);
    if (a == Appended::kFailed) return;
    // Changed by another process since it was read: read again and written whole.
    if (!(k = Load(dir))) return;
  }
  edit(&k->slots);
  if (!WriteWhole(d, name, k->slots.names, &k->file)) {
    Drop(dir);
    return;
  }
  k->records = 0;
  k->clean_end = true;
}

}  // namespace

bool HasSlotOrder(const struct stat& dir) {
  const int d = SlotDir();
  return d >= 0 && faccessat(d, DirRecords::NameOf(dir).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OrderBySlots(const struct stat& dir, HostItems* items) {
  const KeptOrder* k = Load(dir);
  if (!k) return false;
  const Slots& slots = k->slots;
  std::vector<std::pair<size_t, size_t>> keys;  // (slot or past all of them, host position)
  keys.reserve(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    auto it = slots.slot_of.find((*items)[i].first);
    keys.emplace_back(it == slots.slot_of.end() ? slots.names.size() : it->second, i);
  }
  std::sort(keys.begin(), keys.end());
  HostItems ordered;
  ordered.reserve(items->size());
  for (auto& key : keys) ordered.push_back(std::move((*items)[key.second]));
  *items = std::move(ordered);
  return true;
}

void SlotsBeforeChange(int dirfd) {
  struct stat dir;
  if (fstat(dirfd, &dir) != 0 || HasSlotOrder(dir)) return;
  const int d = SlotDir();
  if (d < 0) return;
  // The first change: the order so far is the host's.
  HostItems items;
  if (ReadHostItems(dirfd, &items) != 0) return;
  std::vector<std::string> names;
  names.reserve(items.size());
  for (auto& item : items) names.push_back(std::move(item.first));
  struct stat file;
  WriteWhole(d, DirRecords::NameOf(dir), std::move(names), &file);
}

void SlotArrived(int dirfd, const std::string& host) {
  Change(dirfd, std::string{kRecord, kArrived} + host, [&](Slots* s) { s->Take(host); });
}

void SlotLeft(int dirfd, const std::string& host) {
  Change(dirfd, std::string{kRecord, kLeft} + host, [&](Slots* s) { s->Free(host); });
}

void SlotRenamed(int dirfd, const std::string& from, const std::string& to) {
  Change(dirfd, std::string{kRecord, kRenamed} + from + kRecord + to, [&](Slots* s) { s->Rename(from, to); });
}

}  // namespace platform::dosimpl
