#include "platform/dos/path_resolve.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos/dir_names.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_types.h"
#include "platform/dos/drive_roots.h"
#include "platform/dos/machine_tables.h"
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

// The walk itself, one component after another.
int WalkPath(const std::vector<std::string>& comps, size_t count, HostDir* out) {
  out->host = out->root;
  out->rel.clear();
  for (size_t i = 0; i < count; ++i) {
    std::string host_name;
    struct stat st;
    if (FindHostEntry(out->host, comps[i], &host_name, &st) != 0) return kDosErrPathNotFound;
    std::string next = JoinHost(out->host, host_name);
    if (S_ISLNK(st.st_mode)) {
      char real[PATH_MAX];
      if (!realpath(next.c_str(), real) || !Inside(out->root, real)) return kDosErrPathNotFound;
      if (stat(real, &st) != 0) return kDosErrPathNotFound;
      next = real;
    }
    if (!S_ISDIR(st.st_mode)) return kDosErrPathNotFound;
    out->host = std::move(next);
    if (!out->rel.empty()) out->rel += '\\';
    out->rel += comps[i];
  }
  return 0;
}

// The host path comps[0, count) lead to when every component is spelled on
// the host exactly as its 8.3 name: the look-up of such a name never needs
// the listing (it always shows as itself), so where each one exists as a
// real directory the walk can only end there.
bool SelfSpelledPath(const std::string& root, const std::vector<std::string>& comps, size_t count,
                     std::string* host, std::string* rel) {
  std::string sjis;
  *host = root;
  rel->clear();
  for (size_t i = 0; i < count; ++i) {
    std::string h = SjisToHostName(comps[i]);
    if (h.empty() || !HostNameAs83(h, &sjis) || UpperSjis(sjis) != comps[i]) return false;
    *host = JoinHost(*host, h);
    if (!rel->empty()) *rel += '\\';
    *rel += comps[i];
  }
  return true;
}

// Opens path only if no component of it is a symbolic link (not even one
// inside the drive: those take the full walk). -1 on any failure, also
// where the kernel lacks the call.
int OpenWithoutLinks(const std::string& path, uint64_t flags) {
  struct open_how how {};
  how.flags = flags | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  long fd = syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  return fd < 0 ? -1 : int(fd);
}

// Below this depth the walk's few lstats cost no more than the open and
// close that prove the path.
constexpr size_t kShortcutDepth = 3;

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

int ResolveDir(int drive, const std::vector<std::string>& comps, size_t count, HostDir* out, int* dirfd) {
  out->drive = drive;
  if (dirfd) *dirfd = -1;
  int e = DriveRoot(drive, &out->root);
  if (e != 0) return e;
  return WalkDir(comps, count, out, dirfd);
}

int WalkDir(const std::vector<std::string>& comps, size_t count, HostDir* out, int* dirfd) {
  if (dirfd) *dirfd = -1;
  if (dirfd || count >= kShortcutDepth) {
    std::string host, rel;
    if (SelfSpelledPath(out->root, comps, count, &host, &rel)) {
      int fd = OpenWithoutLinks(host, dirfd ? O_RDONLY : O_PATH);
      if (fd >= 0) {
        if (dirfd) {
          *dirfd = fd;
        } else {
          close(fd);
        }
        out->host = std::move(host);
        out->rel = std::move(rel);
        return 0;
      }
    }
  }
  int e = WalkPath(comps, count, out);
  if (e == 0 && dirfd) *dirfd = open(out->host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return e;
}

std::string NewHostName(const std::string& host_dir, const std::string& canon, const std::string& given) {
  std::string long_name;
  if (LongNameOfAlias(canon, &long_name)) {
    struct stat st;
    std::string full = JoinHost(host_dir, long_name);
    if (lstat(full.c_str(), &st) != 0 && errno == ENOENT) return long_name;
  }
  return SjisToHostName(given);
}

int ResolveEntry(std::string_view path, bool wild, HostEntry* out) { return ResolveEntry(path, wild, out, nullptr); }

int ResolveEntry(std::string_view path, bool wild, HostEntry* out, int* dirfd) {
  if (dirfd) *dirfd = -1;
  DosPathParts parts;
  int e = ParseDosPath(path, wild, &parts);
  if (e != 0) return e;
  size_t dirs = parts.names_entry ? parts.comps.size() - 1 : parts.comps.size();
  e = ResolveDir(parts.drive, parts.comps, dirs, &out->dir, dirfd);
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
  const std::string& dir = out->dir.host;
  if (out->dir.rel.empty() && IsRootWorkFile(out->name) && !DriveIsDosMedia(parts.drive)) {
    out->work_file = true;
    out->host_name = out->name;
    out->host_path = WorkFileHostPath(out->dir.root, out->name);
    out->exists = lstat(out->host_path.c_str(), &out->lst) == 0;
    return 0;
  }
  std::string host_name;
  int fe = FindHostName(dir, out->name, &host_name);
  if (fe == 0) {
    out->host_name = std::move(host_name);
    out->host_path = JoinHost(dir, out->host_name);
    out->exists = lstat(out->host_path.c_str(), &out->lst) == 0;
    if (out->exists) return 0;
  } else if (fe != ENOENT) {
    return kDosErrPathNotFound;
  }
  out->host_name = NewHostName(dir, out->name, out->given);
  if (out->host_name.empty()) return kDosErrPathNotFound;
  out->host_path = JoinHost(dir, out->host_name);
  return 0;
}

int FollowLink(const HostEntry& e, std::string* real) {
  char buf[PATH_MAX];
  if (!realpath(e.host_path.c_str(), buf)) return ENOENT;
  if (!Inside(e.dir.root, buf)) return EACCES;
  *real = buf;
  return 0;
}

}  // namespace platform::dosimpl
