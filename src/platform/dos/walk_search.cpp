// Directories of a walk searched by name: read once, an entry stated only
// when it is found.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dir_names.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_types.h"
#include "platform/dos/dos_walk_search.h"
#include "platform/dos/path_resolve.h"
#include "platform/dos/shown_entry.h"
#include "platform/dos/walk_dirs.h"
#include "platform/dos/wildcard.h"
#include "platform/memory/machine_tick.h"

namespace platform {

struct DosWalkSearch::Listing {
  DosWalkDir walk;
  dosimpl::HostDir dir;
  dosimpl::DirNames names;
  bool searchable = false;  // no entry looked at was refused
  bool looked = false;      // an entry was looked at
};

DosWalkSearch::DosWalkSearch() : listing_(std::make_unique<Listing>()) {}
DosWalkSearch::~DosWalkSearch() = default;

int DosWalkSearch::Open(const DosWalkDir& walk) {
  MachineTick();
  Listing& l = *listing_;
  l.dir = dosimpl::HostDir{};
  l.searchable = l.looked = false;
  struct stat st;
  int r = dosimpl::OpenWalkDir(walk, O_RDONLY, &l.dir, &st);
  if (r == 0) r = dosimpl::ReadWalkNames(st, &l.dir, &l.names);
  if (r != 0) {
    l.dir = dosimpl::HostDir{};
    l.names = dosimpl::DirNames{};
    return r;
  }
  // Not remembered for the other services: a search over the whole drive
  // would push out the listings of the directories in use.
  l.walk = walk;
  l.searchable = true;
  return 0;
}

size_t DosWalkSearch::Count() const { return listing_->names.entries.size(); }

const char* DosWalkSearch::Name(size_t i) const { return listing_->names.entries[i].dos.c_str(); }

bool DosWalkSearch::SetPattern(const char* pattern) {
  std::string canon;
  patternValid_ = dosimpl::CanonicalComponent(pattern, true, &canon);
  if (patternValid_) dosimpl::ToFcb(canon, pattern_);
  return patternValid_;
}

bool DosWalkSearch::Matches(size_t i) const {
  const std::string& dos = listing_->names.entries[i].dos;
  if (!patternValid_ || dos.empty()) return false;
  char have[11];
  dosimpl::ToFcb(dos, have);
  return dosimpl::FcbMatch(pattern_, have);
}

std::string DosWalkSearch::LongName(size_t i) const {
  const dosimpl::NameEntry& e = listing_->names.entries[i];
  return dosimpl::LongNameShown(e.host, e.dos);
}

bool DosWalkSearch::Shows(size_t i, uint8_t attr) {
  MachineTick();
  Listing& l = *listing_;
  if (!l.searchable || l.names.entries[i].dos.empty()) return false;
  // A mask that lets everything through needs only the search right on the
  // directory, which one look at an entry settles.
  const bool everything = (attr & dosimpl::kSearchRestricting) == dosimpl::kSearchRestricting;
  if (everything && l.looked) return true;
  const std::string& host = l.names.entries[i].host;
  struct stat lst;
  if (fstatat(l.dir.fd.Get(), host.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == EACCES) l.searchable = false;
    return false;  // or gone since it was read
  }
  l.looked = true;
  return everything || dosimpl::MaskAllows(dosimpl::ShowEntry(l.dir, host, lst).attr, attr);
}

int DosWalkSearch::Subdir(const char* name, DosWalkDir* out) const {
  MachineTick();
  const Listing& l = *listing_;
  auto it = l.names.by_dos.find(dosimpl::UpperSjis(name));
  if (it == l.names.by_dos.end()) return kDosErrPathNotFound;
  const dosimpl::NameEntry& e = l.names.entries[it->second];
  bool dir = e.d_type == DT_DIR;
  if (e.d_type == DT_UNKNOWN) {
    struct stat st;
    dir = fstatat(l.dir.fd.Get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  }
  return dir && dosimpl::WalkBelow(l.walk, e, out) ? 0 : kDosErrPathNotFound;
}

}  // namespace platform
