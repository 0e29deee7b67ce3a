#include "platform/dos/shown_entry.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/dos/host_attr.h"

namespace platform::dosimpl {
namespace {

ShownEntry Itself(int at_fd, const std::string& at_name, const struct stat& lst) {
  ShownEntry out;
  out.st = lst;
  out.is_dir = S_ISDIR(lst.st_mode);
  out.full_size = S_ISREG(lst.st_mode) || S_ISLNK(lst.st_mode) ? uint64_t(lst.st_size) : 0;
  out.size = DosSize(off_t(out.full_size));
  out.attr = AttrOfAt(at_fd, at_name, lst, out.is_dir);
  return out;
}

}  // namespace

ShownEntry ShowEntry(const HostDir& dir, const std::string& host_name, const struct stat& lst) {
  if (!S_ISLNK(lst.st_mode)) return Itself(dir.fd.Get(), host_name, lst);
  UniqueFd target;
  struct stat st;
  const int e = OpenLinkTarget(dir, host_name, O_PATH, &target);
  if (e == 0 && fstat(target.Get(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    ShownEntry out;
    out.st = st;
    out.is_dir = S_ISDIR(st.st_mode);
    out.full_size = out.is_dir ? 0 : uint64_t(st.st_size);
    out.size = DosSize(off_t(out.full_size));
    out.attr = AttrOfFd(target.Get(), host_name, st);
    out.link = out.is_dir ? kDosLinkToDir : kDosLinkToFile;
    return out;
  }
  ShownEntry out = Itself(dir.fd.Get(), host_name, lst);
  // Anything else inside the drive (a device, a socket) shows as itself like a link out.
  out.link = e == ENOENT || e == ELOOP ? kDosLinkBroken : kDosLinkOutside;
  return out;
}

ShownEntry ShowEntry(const HostEntry& e) {
  // A link where a work file should be is shown as itself and never followed.
  if (e.work_file) return Itself(e.AtFd(), e.AtName(), e.lst);
  return ShowEntry(e.dir, e.host_name, e.lst);
}

}  // namespace platform::dosimpl
