#include "platform/dos/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <vector>

namespace platform::dosimpl {
namespace {

bool g_kernel_resolves = true;

constexpr int kMaxLinks = 40;  // as the kernel's own limit

// -1 with errno ENOSYS where the kernel lacks the call.
long Openat2(int dirfd, const char* path, int flags, uint64_t resolve) {
  struct open_how how {};
  how.flags = uint64_t(flags) | O_CLOEXEC;
  how.mode = 0;
  how.resolve = resolve | RESOLVE_NO_MAGICLINKS;
  return syscall(SYS_openat2, dirfd, path, &how, sizeof how);
}

void PushComponents(std::string_view path, std::deque<std::string>* todo) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (i > start) parts.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo->push_front(std::move(*it));
}

// The part of an absolute link target below root_real, or false.
bool BelowRoot(const std::string& root_real, const std::string& target, std::string* rest) {
  if (root_real.empty()) return false;
  if (root_real == "/") {
    *rest = target.substr(1);
    return true;
  }
  if (target.compare(0, root_real.size(), root_real) != 0) return false;
  if (target.size() == root_real.size()) {
    rest->clear();
    return true;
  }
  if (target[root_real.size()] != '/') return false;
  *rest = target.substr(root_real.size() + 1);
  return true;
}

// The walk of our own: every component opened with O_NOFOLLOW from the
// directory before it, ".." taken from our own stack (never from the host,
// so it stops at the root), links read and their targets walked in turn.
// anchor is null where absolute links are refused.
int Walk(int rootfd, const RootAnchor* anchor, std::string_view rel, int flags, bool follow, UniqueFd* out) {
  std::vector<UniqueFd> stack;  // the directories below the root, innermost last
  std::deque<std::string> todo;
  PushComponents(rel, &todo);
  int links = 0;
  while (!todo.empty()) {
    std::string comp = std::move(todo.front());
    todo.pop_front();
    if (comp == ".") continue;
    if (comp == "..") {
      if (stack.empty()) return EXDEV;
      stack.pop_back();
      continue;
    }
    const int cur = stack.empty() ? rootfd : stack.back().Get();
    const bool last = todo.empty();
    const int open_flags = last ? flags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW;
    int fd = openat(cur, comp.c_str(), open_flags | O_CLOEXEC, 0666);
    int err = errno;
    if (fd >= 0) {
      struct stat st;
      // O_PATH | O_NOFOLLOW opens a link itself: that is a link to follow.
      if (!(open_flags & O_PATH) || fstat(fd, &st) != 0 || !S_ISLNK(st.st_mode)) {
        if (last) {
          out->Reset(fd);
          return 0;
        }
        stack.emplace_back(fd);
        continue;
      }
      close(fd);
      err = ELOOP;
    }
    if (err != ELOOP && err != ENOTDIR) return err;
    char buf[PATH_MAX];
    ssize_t n = readlinkat(cur, comp.c_str(), buf, sizeof buf);
    if (n < 0) return err;  // not a link after all
    if (!follow) return ELOOP;
    if (++links > kMaxLinks || n >= ssize_t(sizeof buf)) return ELOOP;
    std::string target(buf, size_t(n));
    if (target[0] == '/') {
      std::string rest;
      if (!anchor || !BelowRoot(AnchorRealPath(*anchor), target, &rest)) return EXDEV;
      stack.clear();
      PushComponents(rest, &todo);
    } else {
      PushComponents(target, &todo);
    }
  }
  // The path ended on a directory already open ("", ".", "..", or a link to one).
  int fd = openat(stack.empty() ? rootfd : stack.back().Get(), ".", flags | O_CLOEXEC);
  if (fd < 0) return errno;
  out->Reset(fd);
  return 0;
}

// openat2 first; the walk where the kernel lacks it, or where it refused
// something the walk may still take (an absolute link into the root).
int Open(int rootfd, const RootAnchor* anchor, std::string_view rel, int flags, bool follow, UniqueFd* out) {
  if (g_kernel_resolves) {
    std::string path = rel.empty() ? std::string(".") : std::string(rel);
    uint64_t resolve = RESOLVE_BENEATH | (follow ? 0 : RESOLVE_NO_SYMLINKS);
    for (int tries = 0; tries < 3; ++tries) {
      long fd = Openat2(rootfd, path.c_str(), flags, resolve);
      if (fd >= 0) {
        out->Reset(int(fd));
        return 0;
      }
      if (errno == EAGAIN) continue;  // a rename raced the walk: the kernel asks to try again
      if (errno == ENOSYS) {
        g_kernel_resolves = false;
        break;
      }
      if (errno == EPERM) break;  // a sandbox that filters the call: the walk gives the answer
      if (errno == EXDEV && follow && anchor) break;
      return errno;
    }
  }
  return Walk(rootfd, anchor, rel, flags, follow, out);
}

}  // namespace

std::string AnchorRealPath(const RootAnchor& root) {
  // The root's identity is known: every DOS path from or to the host (the
  // start, each work file) asks for it.
  std::string now = RealPathOf(root.fd.Get(), root.dev, root.ino);
  if (!now.empty()) return now;
  char buf[PATH_MAX];
  return realpath(root.path_hint.c_str(), buf) ? std::string(buf) : root.path_hint;
}

int OpenBeneath(const RootAnchor& root, std::string_view rel, int flags, UniqueFd* fd) {
  return Open(root.fd.Get(), &root, rel, flags, true, fd);
}

int OpenBelow(int dirfd, std::string_view rel, int flags, UniqueFd* fd) {
  return Open(dirfd, nullptr, rel, flags, true, fd);
}

int OpenBeneathNoLinks(const RootAnchor& root, std::string_view rel, int flags, UniqueFd* fd) {
  return Open(root.fd.Get(), nullptr, rel, flags, false, fd);
}

std::string JoinRel(std::string_view rel, std::string_view name) {
  std::string out(rel);
  if (!out.empty()) out += '/';
  out += name;
  return out;
}

bool KernelResolves() { return g_kernel_resolves; }
void SetKernelResolves(bool on) { g_kernel_resolves = on; }

}  // namespace platform::dosimpl
