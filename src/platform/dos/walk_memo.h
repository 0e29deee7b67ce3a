// The directory the last walk from a drive's root reached, kept for the next
// walk to the same place: the quick view and the path line look at one entry
// after another of one directory, a cursor move at a time, and would walk
// from the root each time. The kept walk is taken again only while every
// directory it passed shows the change time it showed then (an entry
// renamed, removed or replaced in one of them changes it, so each step of
// the walk would still find what it found), and only when those times had
// settled when they were taken.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos/host_fd.h"
#include "platform/dos/path_resolve.h"

namespace platform::dosimpl {

// What a walk passed: the directories it looked names up in (the root's
// first), as they stood before each look-up, and the ones below the root it
// holds open. Not keepable once a link was followed on the way (its target
// can change without any directory on the way changing) or a time had not
// settled.
struct WalkTrail {
  std::vector<struct stat> looked_in;
  std::vector<UniqueFd> held;
  bool keepable = true;
};

// The walk to comps[0, count) kept from before, when it still holds: out->fd,
// host_rel and rel filled, the kept directory lent to out until it is handed
// back (KeepWalked). false (and nothing kept any more) otherwise. root_now:
// the root's stat taken just now, or null.
bool TakeWalked(const std::vector<std::string>& comps, size_t count, const struct stat* root_now, HostDir* out);
// Notes a walk just made (out as WalkDir fills it); out's directory is lent
// from now on.
void NoteWalk(const std::vector<std::string>& comps, size_t count, WalkTrail trail, const HostDir& out);
// A lent directory handed back for the next walk (any other stays with dir).
void KeepWalked(HostDir* dir);

// Made before a service resolves its path into dir: the walk may be the one
// kept, and is handed back for the next when the service is done. Services
// without one neither take nor keep walks (nor pay for noting them).
class KeepWalkedOnReturn {
 public:
  explicit KeepWalkedOnReturn(HostDir* dir) : dir_(dir) { dir->walk_kept = true; }
  ~KeepWalkedOnReturn() { KeepWalked(dir_); }
  KeepWalkedOnReturn(const KeepWalkedOnReturn&) = delete;
  KeepWalkedOnReturn& operator=(const KeepWalkedOnReturn&) = delete;

 private:
  HostDir* dir_;
};

}  // namespace platform::dosimpl
