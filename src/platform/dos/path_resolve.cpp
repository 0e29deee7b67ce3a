#include "platform/dos/path_resolve.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/beneath.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_types.h"
#include "platform/dos/drive_roots.h"
#include "platform/dos/machine_tables.h"
#include "platform/dos/walk_memo.h"
#include "platform/dos/work_files.h"
#include "platform/sjis/sjis.h"

namespace platform::dosimpl {
namespace {

// Splits at '\' and '/', never at the trail byte of a double-byte character.
std::vector<std::string_view> SplitSjisPath(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    if (i + 1 < s.size() && IsSjisLead(b) && IsSjisTrail(uint8_t(s[i + 1]))) {
      i += 2;
      continue;
    }
    if (b == '\\' || b == '/') {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  parts.push_back(s.substr(start));
  return parts;
}

int ParseRest(int drive, std::string_view rest, bool wild_last, DosPathParts* out) {
  out->drive = drive;
  out->comps.clear();
  out->given.clear();
  out->names_entry = false;
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!absolute) {
    for (std::string_view c : SplitSjisPath(CurrentRel(drive))) {
      if (c.empty()) continue;
      out->comps.emplace_back(c);
      out->given.emplace_back(c);
    }
  } else {
    rest.remove_prefix(1);
  }
  std::vector<std::string_view> parts = SplitSjisPath(rest);
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view c = parts[i];
    bool last = i + 1 == parts.size();
    out->names_entry = false;
    if (c.empty()) {
      if (!last) return kDosErrPathNotFound;  // "A\\B"
      continue;
    }
    if (c == ".") continue;
    if (c == "..") {
      if (!out->comps.empty()) {
        out->comps.pop_back();
        out->given.pop_back();
      }
      continue;
    }
    std::string canon, given;
    if (!CanonicalComponent(c, wild_last && last, &canon, &given)) return kDosErrPathNotFound;
    out->comps.push_back(std::move(canon));
    out->given.push_back(std::move(given));
    out->names_entry = last;
  }
  return 0;
}

// The walk itself, one component after another, each directory opened from
// the one before it.
// With a trail, what it passed is noted there.
int WalkPath(const std::vector<std::string>& comps, size_t count, bool root_reserves, HostDir* out,
             WalkTrail* trail) {
  out->host_rel.clear();
  out->rel.clear();
  UniqueFd cur;
  for (size_t i = 0; i < count; ++i) {
    const int at = cur ? cur.Get() : out->root->fd.Get();
    std::string host_name;
    struct stat st;
    if (trail && trail->keepable) {
      // Taken before the look-up: a change meanwhile shows as a later time.
      if (fstat(at, &st) != 0) {
        trail->keepable = false;
      } else {
        trail->looked_in.push_back(st);
        if (cur) trail->held.push_back(std::move(cur));
      }
    }
    if (FindHostEntry(at, i == 0 && root_reserves, comps[i], &host_name, &st) != 0) return kDosErrPathNotFound;
    std::string next_rel = JoinRel(out->host_rel, host_name);
    UniqueFd next;
    if (S_ISLNK(st.st_mode)) {
      if (trail) trail->keepable = false;
      if (OpenBeneath(*out->root, next_rel, O_PATH | O_DIRECTORY, &next) != 0) return kDosErrPathNotFound;
    } else if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW: a directory swapped for a link since the look-up fails here.
      int fd = openat(at, host_name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return kDosErrPathNotFound;
      next.Reset(fd);
    } else {
      return kDosErrPathNotFound;
    }
    cur = std::move(next);
    out->host_rel = std::move(next_rel);
    if (!out->rel.empty()) out->rel += '\\';
    out->rel += comps[i];
  }
  if (!cur) {
    int fd = openat(out->root->fd.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return kDosErrPathNotFound;
    cur.Reset(fd);
  }
  out->fd = std::move(cur);
  return 0;
}

// The host path comps[0, count) lead to when every component is spelled on
// the host exactly as its 8.3 name: the look-up of such a name never needs
// the listing (it always shows as itself), so where each one exists as a
// real directory the walk can only end there.
bool SelfSpelledPath(const std::vector<std::string>& comps, size_t count, bool root_reserves, std::string* host_rel,
                     std::string* rel) {
  std::string sjis;
  host_rel->clear();
  rel->clear();
  for (size_t i = 0; i < count; ++i) {
    if (i == 0 && root_reserves && IsRootWorkFile(comps[i])) return false;
    std::string h = SjisToHostName(comps[i]);
    if (h.empty() || !HostNameAs83(h, &sjis) || UpperSjis(sjis) != comps[i]) return false;
    *host_rel = JoinRel(*host_rel, h);
    if (!rel->empty()) *rel += '\\';
    *rel += comps[i];
  }
  return true;
}

// Below this depth the walk's few look-ups cost no more than the open that
// proves the path.
constexpr size_t kShortcutDepth = 3;

bool ReservesWorkNames(int drive, const std::string& rel) { return rel.empty() && !DriveIsDosMedia(drive); }

}  // namespace

bool HasWildcards(std::string_view name) {
  return name.find('?') != std::string_view::npos || name.find('*') != std::string_view::npos;
}

int ParseDosPath(std::string_view path, bool wild_last, DosPathParts* out) {
  int drive = CurrentDrive();
  if (path.size() >= 2 && path[1] == ':') {
    char d = path[0];
    if (d >= 'a' && d <= 'z') d = char(d - 'a' + 'A');
    if (d < 'A' || d > 'Z') return kDosErrPathNotFound;
    drive = d - 'A';
    path.remove_prefix(2);
  }
  if (!DriveIsMapped(drive)) return kDosErrInvalidDrive;
  return ParseRest(drive, path, wild_last, out);
}

int ParsePathOnDrive(int drive, std::string_view path, DosPathParts* out) {
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) return kDosErrPathNotFound;
  return ParseRest(drive, path, false, out);
}

int ResolveDir(int drive, const std::vector<std::string>& comps, size_t count, HostDir* out, bool readable) {
  out->drive = drive;
  int e = DriveRoot(drive, &out->root);
  if (e != 0) return e;
  return WalkDir(comps, count, out, readable);
}

int WalkDir(const std::vector<std::string>& comps, size_t count, HostDir* out, bool readable) {
  const bool root_reserves = ReservesWorkNames(out->drive, "");
  const int flags = readable ? O_RDONLY | O_DIRECTORY : O_PATH | O_DIRECTORY;
  std::string host_rel, rel;
  // The drive's look-up just before this walk stat'ed the root (its stat
  // is good for this walk only).
  struct stat root_now;
  const bool root_fresh = out->root->located_fresh;
  if (root_fresh) root_now = out->root->located;
  out->root->located_fresh = false;
  const bool kept = out->walk_kept && !readable;
  if (kept && TakeWalked(comps, count, root_fresh ? &root_now : nullptr, out)) {
    // As walked before.
  } else if ((readable || count >= kShortcutDepth) && SelfSpelledPath(comps, count, root_reserves, &host_rel, &rel) &&
             OpenBeneathNoLinks(*out->root, host_rel, flags, &out->fd) == 0) {
    out->host_rel = std::move(host_rel);
    out->rel = std::move(rel);
  } else {
    WalkTrail trail;
    int e = WalkPath(comps, count, root_reserves, out, kept ? &trail : nullptr);
    if (e != 0) return e;
    if (kept) NoteWalk(comps, count, std::move(trail), *out);
    if (readable) {
      int fd = openat(out->fd.Get(), ".", flags | O_CLOEXEC);
      // A directory that is there but may not be listed is no missing one.
      if (fd < 0) return errno == EACCES ? kDosErrAccessDenied : kDosErrPathNotFound;
      out->fd.Reset(fd);
    }
  }
  out->reserves_work_names = ReservesWorkNames(out->drive, out->rel);
  return 0;
}

std::string NewHostName(int dirfd, const std::string& canon, const std::string& given) {
  std::string long_name;
  if (LongNameOfAlias(canon, &long_name)) {
    struct stat st;
    if (fstatat(dirfd, long_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) return long_name;
  }
  return SjisToHostName(given);
}

int ResolveEntry(std::string_view path, bool wild, HostEntry* out, bool readable_dir) {
  DosPathParts parts;
  int e = ParseDosPath(path, wild, &parts);
  if (e != 0) return e;
  size_t dirs = parts.names_entry ? parts.comps.size() - 1 : parts.comps.size();
  e = ResolveDir(parts.drive, parts.comps, dirs, &out->dir, readable_dir);
  if (e != 0) return e;
  out->exists = false;
  out->work_file = false;
  out->name.clear();
  out->given.clear();
  out->host_name.clear();
  out->host_path.clear();
  if (!parts.names_entry) return 0;
  out->name = parts.comps.back();
  out->given = parts.given.back();
  if (wild && HasWildcards(out->name)) return 0;
  const int dirfd = out->dir.fd.Get();
  const bool reserved = out->dir.reserves_work_names;
  if (reserved && IsRootWorkFile(out->name)) {
    out->work_file = true;
    out->host_name = out->name;
    out->host_path = WorkFileHostPath(AnchorRealPath(*out->dir.root), out->name);
    out->exists = lstat(out->host_path.c_str(), &out->lst) == 0;
    return 0;
  }
  std::string host_name;
  int fe = FindHostEntry(dirfd, reserved, out->name, &host_name, &out->lst);
  if (fe == 0) {
    out->host_name = std::move(host_name);
    out->exists = true;
    return 0;
  }
  if (fe != ENOENT) return kDosErrPathNotFound;
  out->host_name = NewHostName(dirfd, out->name, out->given);
  if (out->host_name.empty()) return kDosErrPathNotFound;
  return 0;
}

int OpenLinkTarget(const HostDir& dir, const std::string& host_name, int flags, UniqueFd* fd) {
  // Most links stay beside or below themselves: resolved from their own
  // directory in one call; the others from the root, with the path walked.
  int e = OpenBelow(dir.fd.Get(), host_name, flags, fd);
  if (e == EXDEV) e = OpenBeneath(*dir.root, JoinRel(dir.host_rel, host_name), flags, fd);
  return e;
}

std::string HostPathOf(const HostDir& dir) {
  std::string real = RealPathOf(dir.fd.Get());
  if (!real.empty()) return real;
  std::string root = AnchorRealPath(*dir.root);
  return dir.host_rel.empty() ? root : JoinHost(root, dir.host_rel);
}

}  // namespace platform::dosimpl
