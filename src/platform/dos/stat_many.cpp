#include "platform/dos/stat_many.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include <algorithm>
#include <thread>

namespace platform::dosimpl {
namespace {

// A stat is a few microseconds of the host's work: more threads than this
// cost more to start than they share.
constexpr unsigned kMostThreads = 4;
// The threads do nothing but stat: a small stack is plenty. It is ours, and
// goes back when the thread is joined (the C library would keep its own
// stacks for threads to come).
constexpr size_t kStackBytes = 64 * 1024;

struct Slice {
  int dirfd;
  const std::vector<const std::string*>* names;
  std::vector<StatAnswer>* out;
  size_t from, to;
};

void StatSlice(const Slice& s) {
  for (size_t i = s.from; i < s.to; ++i) {
    StatAnswer& a = (*s.out)[i];
    a.err = fstatat(s.dirfd, (*s.names)[i]->c_str(), &a.st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  }
}

void* RunSlice(void* slice) {
  StatSlice(*static_cast<const Slice*>(slice));
  return nullptr;
}

}  // namespace

std::vector<StatAnswer> StatMany(int dirfd, const std::vector<const std::string*>& names) {
  std::vector<StatAnswer> out(names.size());
  const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
  const unsigned parts = names.size() < kFewestSharedStats ? 1 : std::min(kMostThreads, cpus);
  std::vector<Slice> slices;
  for (unsigned p = 0; p < parts; ++p)
    slices.push_back({dirfd, &names, &out, names.size() * p / parts, names.size() * (p + 1) / parts});
  // The first slice is this thread's; a thread that cannot be made leaves
  // its slice to this one too.
  struct Started {
    pthread_t thread;
    void* stack;
  };
  std::vector<Started> started;
  std::vector<size_t> own = {0};
  // Signals stay this thread's: the threads start with every one held.
  sigset_t all, was;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &was);
  for (size_t p = 1; p < slices.size(); ++p) {
    void* stack = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    pthread_attr_t attr;
    pthread_t t;
    bool made = false;
    if (stack != MAP_FAILED && pthread_attr_init(&attr) == 0) {
      made = pthread_attr_setstack(&attr, stack, kStackBytes) == 0 && pthread_create(&t, &attr, RunSlice, &slices[p]) == 0;
      pthread_attr_destroy(&attr);
    }
    if (made) {
      started.push_back({t, stack});
    } else {
      if (stack != MAP_FAILED) munmap(stack, kStackBytes);
      own.push_back(p);
    }
  }
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  for (size_t p : own) StatSlice(slices[p]);
  for (const Started& s : started) {
    pthread_join(s.thread, nullptr);
    munmap(s.stack, kStackBytes);
  }
  return out;
}

}  // namespace platform::dosimpl
