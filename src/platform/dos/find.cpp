// Directory search (4Eh/4Fh). The directory is read once when a search
// starts; the entries are stated one by one as the caller asks for them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dir_names.h"
#include "platform/dos/slot_order.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_roots.h"
#include "platform/dos/handles.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/kept_attrs.h"
#include "platform/dos/machine_tables.h"
#include "platform/dos/path_resolve.h"
#include "platform/dos/shown_entry.h"
#include "platform/dos/stat_many.h"
#include "platform/dos/wildcard.h"
#include "platform/memory/machine_tick.h"

namespace platform {
namespace {

using dosimpl::HostEntry;

constexpr uint8_t kDtaMagic = 0x5A;
constexpr int kSearchSlots = 64;
constexpr uint16_t kNoSlot = 0xFFFF;
constexpr uint32_t kDot = 0xFFFFFFFEu;
constexpr uint32_t kDotDot = 0xFFFFFFFFu;

struct Search {
  bool used = false;
  uint32_t generation = 0;
  uint64_t last_use = 0;
  dosimpl::HostDir dir;  // open for reading; every entry is stated through it
  const DosDta* owner = nullptr;  // the DTA that started it
  struct stat dir_st {};  // the directory as the search found it: "." shows it
  uint8_t mask = 0;
  std::shared_ptr<const dosimpl::DirNames> names;
  std::vector<uint32_t> matches;
  // A search of every entry keeps the attribute bits it met for the next run,
  // when it had to read any of them.
  bool whole = false;
  uint64_t settled_reads = 0;
  std::vector<dosimpl::KeptAttr> kept;
  dosimpl::LocalDays days;  // of this listing only: each search asks the zone afresh
  // The entries of a long listing stated together at its start, one per
  // match (none for a short one: each is stated as it comes). They answer
  // while the listing goes on at once; a search taken up later states again.
  std::vector<dosimpl::StatAnswer> stated;
  std::chrono::steady_clock::time_point stated_at;
};

// Made as a slot is first taken: most sessions hold a few searches at a
// time, and 64 slots made at start took 23 KB of every session's memory.
std::unique_ptr<Search> g_searches[kSearchSlots];
uint32_t g_generation = 0;
uint64_t g_clock = 0;

// DTA bytes 0-19: magic, slot, generation, position of the next match, and
// of the entry found last its real size (the caller's size field is capped)
// and what it is behind a link.
struct DtaState {
  uint8_t magic;
  uint16_t slot;
  uint32_t generation;
  uint32_t position;
  uint64_t full_size;
  uint8_t link;  // DosLinkKind
} __attribute__((packed));
static_assert(sizeof(DtaState) <= sizeof(DosDta::reserved));

DtaState StateOf(const DosDta* dta) {
  DtaState s;
  std::memcpy(&s, dta->reserved, sizeof s);
  return s;
}

// The entry's real size stays as the last fill left it.
void PutState(DosDta* dta, uint16_t slot, uint32_t generation, uint32_t position) {
  const DtaState old = StateOf(dta);
  DtaState s{kDtaMagic, slot, generation, position, old.full_size, old.link};
  std::memset(dta->reserved, 0, sizeof dta->reserved);
  std::memcpy(dta->reserved, &s, sizeof s);
}

void Release(Search& s) { s = Search{}; }

Search* Live(const DtaState& st) {
  if (st.magic != kDtaMagic || st.slot >= kSearchSlots) return nullptr;
  Search* s = g_searches[st.slot].get();
  return s && s->used && s->generation == st.generation ? s : nullptr;
}

uint16_t TakeSlot() {
  int pick = 0;
  for (int i = 0; i < kSearchSlots; ++i) {
    if (!g_searches[i] || !g_searches[i]->used) {
      pick = i;
      break;
    }
    if (g_searches[i]->last_use < g_searches[pick]->last_use) pick = i;  // the least recently used goes
  }
  if (g_searches[pick]) Release(*g_searches[pick]);
  else g_searches[pick] = std::make_unique<Search>();
  return uint16_t(pick);
}

void FillDta(DosDta* dta, uint8_t attr, const struct stat& st, uint64_t size, std::string_view name,
             uint8_t link = kDosNoLink, dosimpl::LocalDays* days = nullptr) {
  DtaState state = StateOf(dta);
  state.full_size = size;
  state.link = link;
  std::memcpy(dta->reserved, &state, sizeof state);
  dta->attr = attr;
  uint16_t time, date;
  dosimpl::PackDosTime(st.st_mtime, &time, &date, days);
  dta->time = time;
  dta->date = date;
  dta->size = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
  std::memset(dta->name, 0, sizeof dta->name);
  std::memcpy(dta->name, name.data(), name.size() < 12 ? name.size() : 12);
}

int Next(Search& s, uint16_t slot, uint32_t position, DosDta* dta) {
  s.last_use = ++g_clock;
  while (position < s.matches.size()) {
    uint32_t m = s.matches[position++];
    struct stat st;
    if (m == kDot || m == kDotDot) {
      // Only the root's own parent lies outside the drive (a subdirectory
      // reached through a link to the root shows the root itself).
      const bool at_root = s.dir_st.st_dev == s.dir.root->dev && s.dir_st.st_ino == s.dir.root->ino;
      if (m == kDot || at_root) {
        st = s.dir_st;
      } else if (fstatat(s.dir.fd.Get(), "..", &st, 0) != 0) {
        continue;
      }
      FillDta(dta, kAttrDirectory, st, 0, m == kDot ? "." : "..", kDosNoLink, &s.days);
      PutState(dta, slot, s.generation, position);
      return 0;
    }
    const dosimpl::NameEntry& e = s.names->entries[m];
    int err = 0;
    if (position - 1 < s.stated.size() && std::chrono::steady_clock::now() - s.stated_at < dosimpl::kStatedFreshFor) {
      st = s.stated[position - 1].st;
      err = s.stated[position - 1].err;
    } else if (fstatat(s.dir.fd.Get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      err = errno;
    }
    if (err != 0) {
      if (err == EACCES) {  // the directory's search right went since the search began
        Release(s);
        PutState(dta, kNoSlot, 0, 0);
        return kDosErrAccessDenied;
      }
      continue;  // gone since it was read
    }
    dosimpl::ShownEntry shown = dosimpl::ShowEntry(s.dir, e.host, st);
    if (s.whole) {
      dosimpl::KeptAttr k;
      if (dosimpl::MemoizedAttr(shown.st, &k)) s.kept.push_back(k);
    }
    if (!dosimpl::MaskAllows(shown.attr, s.mask)) continue;
    FillDta(dta, shown.attr, shown.st, shown.full_size, e.dos, shown.link, &s.days);
    PutState(dta, slot, s.generation, position);
    return 0;
  }
  if (s.whole && dosimpl::SettledAttrReads() != s.settled_reads) dosimpl::KeepAttrs(s.dir_st, s.kept);
  Release(s);
  PutState(dta, kNoSlot, 0, 0);
  return kDosErrNoMoreFiles;
}

int FindLabel(const HostEntry& e, DosDta* dta) {
  char label[13];
  if (!e.dir.rel.empty() || DosGetVolumeLabel(e.dir.drive, label) != 0) return kDosErrNoMoreFiles;
  char pat[11], have[11];
  dosimpl::ToFcb(e.name, pat);
  dosimpl::ToFcb(label, have);
  if (!dosimpl::FcbMatch(pat, have)) return kDosErrNoMoreFiles;
  struct stat st;
  if (fstat(e.dir.fd.Get(), &st) != 0) return kDosErrNoMoreFiles;
  FillDta(dta, kAttrVolume, st, 0, label);
  return 0;
}

int FindOne(const HostEntry& e, uint8_t mask, DosDta* dta) {
  if (!e.exists) return kDosErrNoMoreFiles;
  dosimpl::ShownEntry shown = dosimpl::ShowEntry(e);
  if (!dosimpl::MaskAllows(shown.attr, mask)) return kDosErrNoMoreFiles;
  FillDta(dta, shown.attr, shown.st, shown.full_size, e.name, shown.link);  // the look-up found the entry shown under this name
  return 0;
}

}  // namespace

namespace dosimpl {
void ResetSearches() {
  for (auto& s : g_searches)
    if (s) Release(*s);
}
}  // namespace dosimpl

int DosFindFirst(const char* pattern, uint8_t attr, DosDta* dta) {
  MachineTick();
  // A DTA that starts a new search abandons the one it held (a copy of it elsewhere does not).
  for (auto& s : g_searches)
    if (s && s->used && s->owner == dta) Release(*s);
  PutState(dta, kNoSlot, 0, 0);
  HostEntry e;
  // A search of many names reads its directory: the look-up opens it for that.
  const bool wild = attr != kAttrVolume && dosimpl::HasWildcards(pattern);
  int r = dosimpl::ResolveEntry(pattern, true, &e, wild);
  if (r != 0 || e.name.empty() || !dosimpl::HasWildcards(e.name) || attr == kAttrVolume) {
    if (r != 0) return r == kDosErrInvalidDrive ? kDosErrPathNotFound : r;
    if (e.name.empty()) return kDosErrNoMoreFiles;
    if (attr == kAttrVolume) return FindLabel(e, dta);
    return FindOne(e, attr, dta);
  }

  uint16_t slot = TakeSlot();
  Search& s = *g_searches[slot];
  // Stated before it is read: a change made while it is read makes the
  // remembered listing stale at once rather than hiding it.
  dosimpl::HostItems items;
  int read_err = 0;
  if (fstat(e.dir.fd.Get(), &s.dir_st) != 0 || (read_err = dosimpl::ReadFreshHostItems(e.dir.fd.Get(), &items)) != 0) {
    Release(s);
    return read_err == EACCES ? kDosErrAccessDenied : kDosErrPathNotFound;
  }
  // Names that may be read but not looked at (no search right on the
  // directory): the directory cannot be listed, which is no empty one.
  struct stat first;
  if (!items.empty() && fstatat(e.dir.fd.Get(), items[0].first.c_str(), &first, AT_SYMLINK_NOFOLLOW) != 0 &&
      errno == EACCES) {
    Release(s);
    return kDosErrAccessDenied;
  }
  auto names = std::make_shared<dosimpl::DirNames>();
  dosimpl::OrderBySlots(s.dir_st, &items);
  dosimpl::ComputeNames(std::move(items), names.get(), e.dir.reserves_work_names);
  dosimpl::RememberNames(s.dir_st, e.dir.reserves_work_names, names);
  s.used = true;
  s.owner = dta;
  s.generation = ++g_generation;
  s.dir = std::move(e.dir);
  s.mask = attr;
  s.names = names;
  char pat[11], have[11];
  dosimpl::ToFcb(e.name, pat);
  if (!s.dir.rel.empty() && (attr & kAttrDirectory)) {
    if (dosimpl::FcbMatch(pat, ".          ")) s.matches.push_back(kDot);
    if (dosimpl::FcbMatch(pat, "..         ")) s.matches.push_back(kDotDot);
  }
  s.matches.reserve(s.matches.size() + names->entries.size());
  // "*.*", as a listing asks: every name matches, none needs its fields.
  const bool every_name = std::all_of(pat, pat + sizeof pat, [](char c) { return c == '?'; });
  size_t matched = 0;
  for (uint32_t i = 0; i < names->entries.size(); ++i) {
    if (names->entries[i].dos.empty()) continue;  // past every alias number: no name to show it under
    if (!every_name) {
      dosimpl::ToFcb(names->entries[i].dos, have);
      if (!dosimpl::FcbMatch(pat, have)) continue;
    }
    s.matches.push_back(i);
    ++matched;
  }
  if (names->entries.size() >= dosimpl::kFewestKeptEntries) dosimpl::LoadKeptAttrs(s.dir_st);
  s.whole = matched == names->entries.size() && matched >= dosimpl::kFewestKeptEntries;
  if (s.whole) s.kept.reserve(matched);
  s.settled_reads = dosimpl::SettledAttrReads();
  if (s.matches.size() >= dosimpl::kFewestSharedStats) {
    std::vector<const std::string*> hosts;
    hosts.reserve(s.matches.size());
    static const std::string kNone;  // "." and "..": stated as they come
    for (uint32_t m : s.matches) hosts.push_back(m == kDot || m == kDotDot ? &kNone : &names->entries[m].host);
    s.stated = dosimpl::StatMany(s.dir.fd.Get(), hosts);
    s.stated_at = std::chrono::steady_clock::now();
  }
  return Next(s, slot, 0, dta);
}

uint64_t DosDtaFullSize(const DosDta* dta) {
  const DtaState st = StateOf(dta);
  return st.magic == kDtaMagic ? st.full_size : dta->size;
}

DosLinkKind DosDtaLink(const DosDta* dta) {
  const DtaState st = StateOf(dta);
  return st.magic == kDtaMagic && st.link <= kDosLinkOutside ? DosLinkKind(st.link) : kDosNoLink;
}

int DosFindNext(DosDta* dta) {
  MachineTick();
  DtaState st = StateOf(dta);
  Search* s = Live(st);
  if (!s) return kDosErrNoMoreFiles;
  return Next(*s, st.slot, st.position, dta);
}

}  // namespace platform
