// Opening host entries below a directory held open (a drive's root) so that
// nothing outside it is ever reached, whatever is renamed or linked meanwhile:
// openat2 with RESOLVE_BENEATH where the kernel has it, else a walk of our
// own, one component at a time with O_NOFOLLOW, links read and followed by
// hand. An absolute link is followed only when it names a place inside the
// root (RESOLVE_BENEATH refuses every absolute link; the walk takes it).
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/dos/host_fd.h"

namespace platform::dosimpl {

struct RootAnchor {
  UniqueFd fd;  // O_PATH directory
  dev_t dev = 0;
  ino_t ino = 0;
  std::string path_hint;  // a host path that led to it (for where /proc cannot say)
  // Its stat as the drive's look-up just took it, until the walk that
  // follows takes it (a kept walk's check of the root needs no stat of its own).
  mutable struct stat located {};
  mutable bool located_fresh = false;
};

// The host path of the root now (it may have been renamed since it was opened).
std::string AnchorRealPath(const RootAnchor& root);

// Opens `rel` ("" = the root itself; '/'-separated host names, "." and ".."
// allowed while they stay inside) with open(2) flags. Links are followed
// while they stay inside the root. 0 with *fd, or an errno: EXDEV when the
// path leads out of the root, ELOOP, ENOENT, ENOTDIR, ...
int OpenBeneath(const RootAnchor& root, std::string_view rel, int flags, UniqueFd* fd);
// The same below any directory descriptor; absolute links are refused (EXDEV).
int OpenBelow(int dirfd, std::string_view rel, int flags, UniqueFd* fd);
// The same without following any link (ELOOP at the first one).
int OpenBeneathNoLinks(const RootAnchor& root, std::string_view rel, int flags, UniqueFd* fd);

// "a/b" + "c" -> "a/b/c"; "" + "c" -> "c".
std::string JoinRel(std::string_view rel, std::string_view name);

// Whether openat2 is used (true unless the kernel lacks it). Tests turn it
// off to run the services over the walk of our own.
bool KernelResolves();
void SetKernelResolves(bool on);

}  // namespace platform::dosimpl
