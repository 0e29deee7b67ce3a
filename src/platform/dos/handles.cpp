/*
 * Keeps open files in a fixed table indexed by DOS handle; a negative fd marks a free entry, and
 * handles below 5 are never given out.
 */
#include "platform/dos/handles.h"

#include <unistd.h>

#include "platform/dos/dos.h"

namespace platform::dosimpl {
namespace {
OpenFile g_files[kHandleCount];
}

OpenFile* FileOf(uint16_t handle) {
  if (handle < kFirstFileHandle || handle >= kHandleCount || g_files[handle].fd < 0) return nullptr;
  return &g_files[handle];
}

bool HandleFree() {
  for (int h = kFirstFileHandle; h < kHandleCount; ++h)
    if (g_files[h].fd < 0) return true;
  return false;
}

// Takes the lowest free handle, so a closed one is reused first; 0, which no file can have, means
// the table is full.
uint16_t AddHandle(const OpenFile& f) {
  for (int h = kFirstFileHandle; h < kHandleCount; ++h) {
    if (g_files[h].fd < 0) {
      g_files[h] = f;
      return uint16_t(h);
    }
  }
  return 0;
}

bool OpenForReading(dev_t dev, ino_t ino, int except) {
  for (int h = kFirstFileHandle; h < kHandleCount; ++h) {
    const OpenFile& f = g_files[h];
    // A read-write handle counts too; the default except of -1 leaves none out.
    if (h != except && f.fd >= 0 && f.dev == dev && f.ino == ino && f.access != kOpenWrite) return true;
  }
  return false;
}

void CloseAllHandles() {
  for (int h = kFirstFileHandle; h < kHandleCount; ++h) {
    if (g_files[h].fd >= 0) close(g_files[h].fd);
    // Back to fd -1, so a second sweep cannot close a number the host has reused.
    g_files[h] = OpenFile{};
  }
}

}  // namespace platform::dosimpl

namespace platform {
void DosResetProcess() {
  dosimpl::CloseAllHandles();
  dosimpl::ResetSearches();
}
}  // namespace platform
