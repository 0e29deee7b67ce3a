#include "platform/dos/walk_memo.h"

#include <algorithm>
#include <utility>

#include "platform/dos/dir_names.h"
#include "platform/dos/drive_roots.h"

namespace platform::dosimpl {
namespace {

struct KeptWalk {
  int drive = -1;
  dev_t root_dev = 0;
  ino_t root_ino = 0;
  std::vector<std::string> comps;
  std::string host_rel, rel;
  WalkTrail trail;
  UniqueFd dir;     // while kept here
  int lent_fd = -1;  // while lent
};

KeptWalk& Kept() {
  static KeptWalk kept;
  return kept;
}

bool SameChangeTimes(const struct stat& a, const struct stat& b) {
  return SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
}

// Each directory the walk looked in still as it was: the same entries, so
// the same names and the same directories under them down to the end.
bool StillHolds(const KeptWalk& k, const RootAnchor& root, const struct stat* root_now) {
  for (size_t i = 0; i < k.trail.looked_in.size(); ++i) {
    struct stat now;
    if (i == 0 && root_now) {
      now = *root_now;
    } else if (fstat(i == 0 ? root.fd.Get() : k.trail.held[i - 1].Get(), &now) != 0) {
      return false;
    }
    if (!SameChangeTimes(now, k.trail.looked_in[i])) return false;
  }
  return true;
}

}  // namespace

bool TakeWalked(const std::vector<std::string>& comps, size_t count, const struct stat* root_now, HostDir* out) {
  const RootAnchor& root = *out->root;
  KeptWalk& k = Kept();
  // One lent and never handed back is gone with its borrower.
  if (!k.dir) {
    k = KeptWalk{};
    return false;
  }
  if (k.drive != out->drive || k.root_dev != out->root->dev || k.root_ino != out->root->ino ||
      k.comps.size() != count || !std::equal(k.comps.begin(), k.comps.end(), comps.begin()))
    return false;
  if (!StillHolds(k, root, root_now)) {
    k = KeptWalk{};
    return false;
  }
  out->fd = std::move(k.dir);
  out->host_rel = k.host_rel;
  out->rel = k.rel;
  k.lent_fd = out->fd.Get();
  return true;
}

void NoteWalk(const std::vector<std::string>& comps, size_t count, WalkTrail trail, const HostDir& out) {
  KeptWalk& k = Kept();
  k = KeptWalk{};
  // Nothing on a removable drive is held between calls: its medium could
  // not be unmounted. A remote drive's times may come from a cache of its
  // client, behind changes another machine made.
  if (!trail.keepable || DriveIsRemovable(out.drive) || DriveIsRemote(out.drive)) return;
  for (const struct stat& st : trail.looked_in)
    if (!SettledSince(st.st_ctim) || !SettledSince(st.st_mtim)) return;
  k.drive = out.drive;
  k.root_dev = out.root->dev;
  k.root_ino = out.root->ino;
  k.comps.assign(comps.begin(), comps.begin() + ptrdiff_t(count));
  k.host_rel = out.host_rel;
  k.rel = out.rel;
  k.trail = std::move(trail);
  k.lent_fd = out.fd.Get();
}

void KeepWalked(HostDir* dir) {
  KeptWalk& k = Kept();
  if (k.lent_fd < 0 || !dir->fd || dir->fd.Get() != k.lent_fd || dir->drive != k.drive || dir->rel != k.rel) return;
  k.dir = std::move(dir->fd);
  k.lent_fd = -1;
}

}  // namespace platform::dosimpl
