/*
 * Decides whose facts an entry shows: its own lstat, or the fstat of the target when it is a link
 * to a regular file inside the drive. The look-up form sends a work file straight to Itself and
 * passes everything else to the directory form, which tests for a link.
 */
#include "platform/dos/shown_entry.h"

#include <fcntl.h>

#include "platform/dos/host_attr.h"

namespace platform::dosimpl {
namespace {

ShownEntry Itself(int at_fd, const std::string& at_name, const struct stat& lst) {
  ShownEntry out;
  out.st = lst;
  out.is_dir = S_ISDIR(lst.st_mode);
  // A link that ends up here shows the length its own lstat gives; directories, devices and pipes
  // show 0.
  out.size = S_ISREG(lst.st_mode) || S_ISLNK(lst.st_mode) ? DosSize(lst.st_size) : 0;
  out.attr = AttrOfAt(at_fd, at_name, lst, out.is_dir);
  return out;
}

}  // namespace

ShownEntry ShowEntry(const HostDir& dir, const std::string& host_name, const struct stat& lst) {
  if (S_ISLNK(lst.st_mode)) {
    UniqueFd target;
    struct stat st;
    // Size, date and attributes all come from this one descriptor, so a link changed meanwhile
    // cannot mix two files.
    if (OpenLinkTarget(dir, host_name, O_PATH, &target) == 0 && fstat(target.Get(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
      ShownEntry out;
      out.st = st;
      out.size = DosSize(st.st_size);
      out.attr = AttrOfFd(target.Get(), host_name, st);
      return out;
    }
  }
  return Itself(dir.fd.Get(), host_name, lst);
}

ShownEntry ShowEntry(const HostEntry& e) {
  // A link where a work file should be is shown as itself and never followed.
  if (e.work_file) return Itself(e.AtFd(), e.AtName(), e.lst);
  return ShowEntry(e.dir, e.host_name, e.lst);
}

}  // namespace platform::dosimpl
