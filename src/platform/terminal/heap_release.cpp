#include "platform/terminal/heap_release.h"

#include <malloc.h>

namespace platform {

bool ReleaseFreeHeap(size_t min_new_free) {
  static size_t free_after_last = 0;
  const size_t free_now = mallinfo2().fordblks;
  // Free chunks stay free (and counted) once their pages are back: only what
  // has come free since is worth the walk.
  if (free_now < free_after_last + min_new_free) {
    if (free_now < free_after_last) free_after_last = free_now;
    return false;
  }
  malloc_trim(0);
  free_after_last = mallinfo2().fordblks;
  return true;
}

}  // namespace platform
