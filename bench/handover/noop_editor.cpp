// The editor of the hand-over timing: edits nothing, and appends the moment
// it ends (CLOCK_MONOTONIC, nanoseconds) to $HANDOVER_STAMPS.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main() {
  const char* path = std::getenv("HANDOVER_STAMPS");
  if (!path) return 1;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  char line[32];
  int n = std::snprintf(line, sizeof line, "%lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  bool ok = write(fd, line, size_t(n)) == n;
  return close(fd) == 0 && ok ? 0 : 1;
}
