// Host descriptors the services own, and the /proc names that reach the
// very inode a descriptor holds (for calls that take no descriptor).
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform::dosimpl {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1);
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// "/proc/self/fd/N", or "/proc/self/fd/N/NAME" for an entry of the directory open as N.
std::string FdPath(int fd, std::string_view name = {});
// The host path of what fd holds now; empty when the host cannot tell
// (no /proc, or it was removed). The second form for a file whose identity
// is known already (a drive's root), which spares asking for it.
std::string RealPathOf(int fd);
std::string RealPathOf(int fd, dev_t dev, ino_t ino);

}  // namespace platform::dosimpl
