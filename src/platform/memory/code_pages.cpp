#include "platform/memory/code_pages.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
namespace {

int ReleaseSegments(struct dl_phdr_info* info, size_t, void* first) {
  // The program itself comes first; libraries are shared with every other
  // process and are left as they are.
  if (!*static_cast<bool*>(first)) return 1;
  *static_cast<bool*>(first) = false;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    // A writable segment holds what the process wrote (data, relocations):
    // letting it go would lose that. The others are the file's bytes alone.
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) || ph.p_memsz == 0) continue;
    const uintptr_t start = (info->dlpi_addr + ph.p_vaddr) & ~(page - 1);
    const uintptr_t end = (info->dlpi_addr + ph.p_vaddr + ph.p_memsz + page - 1) & ~(page - 1);
    // Only a hint: pages it keeps cost memory, nothing else.
    (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
  }
  return 1;
}

}  // namespace

void ReleaseCodePages() {
  bool first = true;
  dl_iterate_phdr(ReleaseSegments, &first);
}

}  // namespace platform
