/*
 * Sorts host failures into those a DOS program sees as critical errors, which go to the installed
 * 24h handler, and ordinary ones, which go back to the caller as an errno. HostCall and
 * CheckWritable both loop on the handler's answer through AskRetry and share one process-wide
 * handler. With none installed, a critical error counts as failed at once.
 */
#include <cerrno>

#include "platform/dos/critical_internal.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_types.h"
#include "platform/dos/drive_roots.h"

namespace platform {
namespace {
DosCriticalHandler g_handler = nullptr;
}

int DosSetVector(uint8_t vector, DosCriticalHandler handler) {
  if (vector != 0x24) return kDosErrInvalidFunction;
  g_handler = handler;
  return 0;
}

DosCriticalHandler DosGetVector(uint8_t vector) { return vector == 0x24 ? g_handler : nullptr; }

namespace dosimpl {

bool AskRetry(int drive, uint16_t crit_number, uint16_t area_rw) {
  if (!g_handler) return false;
  // The mask keeps a drive number, even a negative one, from spilling into the high byte.
  uint16_t info = uint16_t((drive & 0xFF) | area_rw | kCritFailAllowed | kCritRetryAllowed);
  return g_handler(info, crit_number, 0) == kCritRetry;
}

int CriticalOf(int err, bool writing) {
  switch (err) {
    case EROFS: return kCritWriteProtect;
    case EIO: return writing ? kCritWriteFault : kCritReadFault;
    case ENXIO: case ENODEV: case ESTALE: case ENOTCONN: case ENOMEDIUM: case EHOSTDOWN:
    case EHOSTUNREACH:
      return kCritNotReady;
    default: return -1;
  }
}

int DosErrorOf(int err, int missing) {
  switch (err) {
    case ENOENT: return missing;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kDosErrPathNotFound;
    case EMFILE: case ENFILE: return kDosErrTooManyOpenFiles;
    case EXDEV: return kDosErrNotSameDevice;
    case EBADF: return kDosErrInvalidHandle;
    default: return kDosErrAccessDenied;  // EACCES, EPERM, EEXIST, ENOTEMPTY, EISDIR, ENOSPC ...
  }
}

int HostCall(int drive, uint16_t area_rw, const std::function<int()>& op, int* err) {
  for (;;) {
    int e = op();
    if (e == 0) return 0;
    int crit = CriticalOf(e, (area_rw & kCritWrite) != 0);
    // Zero is a real critical error (write protect), so only a negative number means ordinary:
    // EROFS answered fail returns 13h + 0 = 13h.
    if (crit < 0) {
      *err = e;
      return -1;
    }
    if (!AskRetry(drive, uint16_t(crit), area_rw)) return kDosErrCritBase + crit;
  }
}

int CheckWritable(int drive, uint16_t area) {
  // The drive is looked at again after each retry, so the loop ends once it has become writable.
  while (DriveIsReadOnly(drive)) {
    if (!AskRetry(drive, kCritWriteProtect, uint16_t(area | kCritWrite))) return kDosErrWriteProtect;
  }
  return 0;
}

}  // namespace dosimpl
}  // namespace platform
