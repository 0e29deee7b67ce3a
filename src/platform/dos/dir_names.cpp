#include "platform/dos/dir_names.h"
#include "platform/dos/slot_order.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <list>

#include "platform/dos/dos_names.h"
#include "platform/dos/name_edits.h"
#include "platform/dos/work_files.h"

namespace platform::dosimpl {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SettledSince(const struct timespec& mtime) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t ms = int64_t(now.tv_sec - mtime.tv_sec) * 1000 + (now.tv_nsec - mtime.tv_nsec) / 1000000;
  return ms >= (mtime.tv_nsec != 0 ? 50 : 2000);
}

namespace {

constexpr size_t kCachedDirs = 64;
constexpr size_t kAliasMemory = 200000;

// Keyed by the directory's identity, not its path: what a descriptor holds
// is the directory itself, wherever it was reached from.
struct CachedDir {
  dev_t dev;
  ino_t ino;
  bool reserved;
  struct timespec mtime;
  // Taken (or followed) within a tick of the directory's last change: a
  // change another program made in that same tick leaves the time as it
  // was, so the listing is read again once the directory has settled.
  bool provisional;
  std::shared_ptr<DirNames> names;
};

std::list<CachedDir>& Cache() {
  static std::list<CachedDir> cache;
  return cache;
}

std::unordered_map<std::string, std::string>& Aliases() {
  static std::unordered_map<std::string, std::string> aliases;
  return aliases;
}

void Store(const struct stat& st, bool reserved, std::shared_ptr<DirNames> names) {
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->dev == st.st_dev && it->ino == st.st_ino && it->reserved == reserved) {
      cache.erase(it);
      break;
    }
  }
  cache.push_front({st.st_dev, st.st_ino, reserved, st.st_mtim, !SettledSince(st.st_mtim), std::move(names)});
  if (cache.size() > kCachedDirs) cache.pop_back();
}

}  // namespace

void ComputeNames(HostItems items, DirNames* out, bool reserve_work_names) {
  const size_t n = items.size();
  out->entries.assign(n, NameEntry{});
  out->by_dos.clear();
  out->by_dos.reserve(n);
  out->contested.clear();
  out->far_aliases = false;
  std::vector<uint32_t> need_alias;
  std::vector<OwnClaim> claims(n);
  for (size_t i = 0; i < n; ++i) {
    NameEntry& e = out->entries[i];
    e.host = std::move(items[i].first);
    e.d_type = items[i].second;
    claims[i] = OwnClaimOf(e.host, reserve_work_names);
    if (claims[i].dos.empty()) {
      need_alias.push_back(uint32_t(i));
      continue;
    }
    e.dos = claims[i].dos;
    auto [it, fresh] = out->by_dos.emplace(e.dos, uint32_t(i));
    if (fresh) continue;
    out->contested.insert(e.dos);
    const uint32_t other = it->second;
    if (Outranks(claims[i], e.host, claims[other], out->entries[other].host)) {
      it->second = uint32_t(i);
      need_alias.push_back(other);
    } else {
      need_alias.push_back(uint32_t(i));
    }
  }
  std::sort(need_alias.begin(), need_alias.end(),
            [&](uint32_t a, uint32_t b) { return out->entries[a].host < out->entries[b].host; });
  // Where each alias family (the ~1 name) goes on once its ~1 was taken:
  // below that every number is taken, so thousands of colliding names cost
  // one try each, not one per earlier name.
  std::unordered_map<std::string, int> next_number;
  for (uint32_t i : need_alias) {
    NameEntry& e = out->entries[i];
    e.aliased = true;
    e.dos.clear();
    AliasParts parts = AliasPartsOf(e.host);
    std::string alias = AliasName(parts, 1);
    if (out->by_dos.emplace(alias, i).second) {
      e.dos = std::move(alias);
    } else {
      int& k = next_number.try_emplace(std::move(alias), 2).first->second;
      for (;; ++k) {
        std::string next = AliasName(parts, k);
        if (next.empty()) break;  // no number left: the entry cannot be shown
        if (out->by_dos.emplace(next, i).second) {
          e.dos = std::move(next);
          break;
        }
      }
      if (e.dos.empty() || k > 9) out->far_aliases = true;
      ++k;
    }
    if (!e.dos.empty()) NoteAlias(e.dos, e.host);
  }
}

int ReadHostItems(int dirfd, HostItems* items) {
  int fd = openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* d = fdopendir(fd);
  if (!d) {
    int e = errno;
    close(fd);
    return e;
  }
  items->clear();
  errno = 0;
  while (struct dirent* de = readdir(d)) {
    const char* nm = de->d_name;
    if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
    items->emplace_back(nm, de->d_type);
  }
  int e = errno;
  closedir(d);
  return e;
}

int ReadFreshHostItems(int dirfd, HostItems* items) {
  items->clear();
  // Every page of the stack a call touches stays resident for the session:
  // a few kilobytes per call of the host's listing cost nothing in speed
  // (the host's cost is per entry), where 32 KB stayed resident in every
  // ZOLMAIN that listed a large directory once.
  alignas(struct dirent64) char buf[8192];
  for (;;) {
    ssize_t n = getdents64(dirfd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    for (ssize_t off = 0; off < n;) {
      const auto* de = reinterpret_cast<const struct dirent64*>(buf + off);
      off += de->d_reclen;
      const char* nm = de->d_name;
      if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
      items->emplace_back(nm, de->d_type);
    }
  }
}

namespace {

// The kept listing of the directory `st` describes while it still holds
// (a stale one is dropped); null when none is kept.
std::shared_ptr<DirNames> KeptNames(const struct stat& st, bool reserved) {
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->dev != st.st_dev || it->ino != st.st_ino || it->reserved != reserved) continue;
    if (SameTime(it->mtime, st.st_mtim) && !(it->provisional && SettledSince(st.st_mtim))) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().names;
    }
    cache.erase(it);
    break;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const DirNames> NamesOf(int dirfd, bool reserved, int* err) {
  struct stat st;
  if (fstat(dirfd, &st) != 0) {
    *err = errno;
    return nullptr;
  }
  if (auto kept = KeptNames(st, reserved)) return kept;
  HostItems items;
  int e = ReadHostItems(dirfd, &items);
  if (e != 0) {
    *err = e;
    return nullptr;
  }
  OrderBySlots(st, &items);
  auto names = std::make_shared<DirNames>();
  ComputeNames(std::move(items), names.get(), reserved);
  Store(st, reserved, names);
  return names;
}

void RememberNames(const struct stat& st, bool reserved, std::shared_ptr<DirNames> names) {
  Store(st, reserved, std::move(names));
}

void ForgetDir(dev_t dev, ino_t ino) {
  Cache().remove_if([&](const CachedDir& c) { return c.dev == dev && c.ino == ino; });
}

void ForgetDir(int dirfd) {
  struct stat st;
  if (fstat(dirfd, &st) == 0) ForgetDir(st.st_dev, st.st_ino);
}

DirChange::DirChange(int dirfd) : dirfd_(dirfd) {
  SlotsBeforeChange(dirfd);
  stated_ = fstat(dirfd, &before_) == 0;
}

DirChange::~DirChange() {
  if (told_) return;
  if (stated_) ForgetDir(before_.st_dev, before_.st_ino);
  else ForgetDir(dirfd_);
}

template <class Edit>
void DirChange::Follow(Edit edit) {
  told_ = true;
  struct stat after;
  if (!stated_ || fstat(dirfd_, &after) != 0) {
    ForgetDir(dirfd_);
    return;
  }
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->dev != before_.st_dev || it->ino != before_.st_ino) {
      ++it;
      continue;
    }
    // Another change came first, or the listing is to be read again anyway.
    bool keep = SameTime(it->mtime, before_.st_mtim) && !(it->provisional && SettledSince(before_.st_mtim));
    if (keep && it->names.use_count() > 1) it->names = std::make_shared<DirNames>(*it->names);  // a search holds it
    if (keep) keep = edit(it->names.get(), it->reserved);
    if (!keep) {
      it = cache.erase(it);
      continue;
    }
    it->mtime = after.st_mtim;
    it->provisional = true;
    ++it;
  }
}

void DirChange::Added(const std::string& host, uint8_t d_type) {
  SlotArrived(dirfd_, host);
  Follow([&](DirNames* n, bool reserved) {
    AddName(n, host, d_type, reserved);
    return true;
  });
}

void DirChange::Removed(const std::string& host) {
  SlotLeft(dirfd_, host);
  Follow([&](DirNames* n, bool reserved) {
    RemoveName(n, host, reserved);
    return true;
  });
}

void DirChange::Renamed(const std::string& from, const std::string& to, uint8_t d_type, bool to_existed) {
  SlotRenamed(dirfd_, from, to);
  Follow([&](DirNames* n, bool reserved) {
    RemoveName(n, from, reserved);  // a copy's temporary is not listed
    if (to_existed) return RetypeName(n, to, d_type, reserved);
    AddName(n, to, d_type, reserved);
    return true;
  });
}

void DirChange::AddedTemporary() {
  Follow([](DirNames*, bool) { return true; });
}

namespace {

// *stated says whether lst holds the entry's lstat (the quick look-ups take it anyway).
int LookUp(int dirfd, bool reserved, const std::string& canon, std::string* host_name, struct stat* lst,
           bool* stated) {
  *stated = false;
  // The work file's name is not a host entry's there, in whatever spelling.
  if (reserved && IsRootWorkFile(canon)) return ENOENT;
  // Most names are found without reading the directory: the upper-case
  // spelling always shows as itself, the lower-case one whenever the
  // upper-case one is absent. Anything else needs the whole listing.
  // A listing kept of the directory answers without a look at the name: a
  // name that is not there costs the host a search of the directory where
  // the directory's own times cost a glance.
  struct stat dir_st;
  if (fstat(dirfd, &dir_st) == 0) {
    if (auto kept = KeptNames(dir_st, reserved)) {
      auto it = kept->by_dos.find(canon);
      if (it == kept->by_dos.end()) return ENOENT;
      *host_name = kept->entries[it->second].host;
      return 0;
    }
  }
  std::string sjis;
  std::string lower = LowerSjis(canon);
  for (const std::string* cand : {&canon, static_cast<const std::string*>(&lower)}) {
    std::string host = SjisToHostName(*cand);
    if (host.empty()) break;
    if (fstatat(dirfd, host.c_str(), lst, AT_SYMLINK_NOFOLLOW) == 0) {
      if (HostNameAs83(host, &sjis) && UpperSjis(sjis) == canon) {
        *host_name = std::move(host);
        *stated = true;
        return 0;
      }
      break;
    }
    if (errno != ENOENT) break;
  }
  int err = 0;
  auto names = NamesOf(dirfd, reserved, &err);
  if (!names) return err;
  auto it = names->by_dos.find(canon);
  if (it == names->by_dos.end()) return ENOENT;
  *host_name = names->entries[it->second].host;
  return 0;
}

}  // namespace

int FindHostName(int dirfd, bool reserved, const std::string& canon, std::string* host_name) {
  struct stat lst;
  bool stated;
  return LookUp(dirfd, reserved, canon, host_name, &lst, &stated);
}

int FindHostEntry(int dirfd, bool reserved, const std::string& canon, std::string* host_name, struct stat* lst) {
  bool stated;
  int e = LookUp(dirfd, reserved, canon, host_name, lst, &stated);
  if (e != 0 || stated) return e;
  return fstatat(dirfd, host_name->c_str(), lst, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int DosNameOf(int dirfd, bool reserved, const std::string& host_name, std::string* dos) {
  // A valid 8.3 name spelt in upper case always shows as itself, one in
  // lower case whenever no upper-case spelling is beside it (as the whole
  // listing would decide): most paths are named without reading their
  // directories.
  const OwnClaim claim = OwnClaimOf(host_name, reserved);
  if (!claim.dos.empty()) {
    struct stat st;
    bool shown = claim.rank == 0;
    if (claim.rank == 1) {
      const std::string upper = SjisToHostName(claim.dos);
      shown = !upper.empty() && fstatat(dirfd, upper.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    }
    if (shown && fstatat(dirfd, host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      *dos = claim.dos;
      return 0;
    }
  }
  int err = 0;
  auto names = NamesOf(dirfd, reserved, &err);
  if (!names) return err;
  for (const NameEntry& e : names->entries) {
    if (e.host == host_name && !e.dos.empty()) {
      *dos = e.dos;
      return 0;
    }
  }
  return ENOENT;
}

void NoteAlias(const std::string& alias, const std::string& host_name) {
  auto& aliases = Aliases();
  if (aliases.size() > kAliasMemory) aliases.clear();
  aliases[alias] = host_name;
}

bool LongNameOfAlias(const std::string& alias, std::string* host_name) {
  auto& aliases = Aliases();
  auto it = aliases.find(alias);
  if (it == aliases.end()) return false;
  *host_name = it->second;
  return true;
}

}  // namespace platform::dosimpl
