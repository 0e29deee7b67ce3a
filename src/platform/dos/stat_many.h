// The lstat of many entries of one directory at once: a listing of
// thousands of files waits on one stat after another, which a few threads
// share out (the host answers them side by side).
#pragma once
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform::dosimpl {

struct StatAnswer {
  struct stat st;
  int err;  // 0, or the errno of the stat
};

// Fewer entries than this are stated as they are asked for.
constexpr size_t kFewestSharedStats = 512;
// How long answers stated together stand for the entries (a listing goes
// on at once; one taken up later states again).
constexpr std::chrono::milliseconds kStatedFreshFor{500};

// fstatat(dirfd, name, AT_SYMLINK_NOFOLLOW) of every name, in order.
std::vector<StatAnswer> StatMany(int dirfd, const std::vector<const std::string*>& names);

}  // namespace platform::dosimpl
