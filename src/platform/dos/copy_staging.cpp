// Writes to a copy's temporary, staged into whole aligned blocks, or copied
// into it by the host from another open file.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos/copy_temporaries.h"
#include "platform/dos/critical_internal.h"
#include "platform/dos/dos.h"
#include "platform/dos/handles.h"
#include "platform/memory/machine_tick.h"

namespace platform {
namespace {

// Writes what is staged, in one host write: split into two DOS-sized
// writes the block loses most of what staging gains. 0 (a full disk only
// marks the temporary), or the MS-DOS error of a critical error answered fail.
int Flush(dosimpl::Temporary* t, const dosimpl::OpenFile& f) {
  size_t put = 0;
  const int r = dosimpl::WriteHost(f, t->staged.data(), t->staged.size(), &put);
  if (put < t->staged.size()) t->short_write = true;
  t->staged.clear();
  return r;
}

}  // namespace

int DosWriteTemporary(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
  dosimpl::Temporary* t = dosimpl::TemporaryOf(handle);
  if (!t) return DosWrite(handle, buffer, count, done);
  MachineTick();
  *done = 0;
  const dosimpl::OpenFile& f = *dosimpl::FileOf(handle);
  if (int r = dosimpl::CheckWritable(f.drive, kCritAreaData); r != 0) return r;
  if (t->short_write) return 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  size_t taken = 0;
  while (taken < count) {
    const size_t n = std::min(size_t(count) - taken, dosimpl::kStagingBytes - t->staged.size());
    t->staged.insert(t->staged.end(), in + taken, in + taken + n);
    taken += n;
    if (t->staged.size() == dosimpl::kStagingBytes) {
      if (int r = Flush(t, f); r != 0) return r;
      if (t->short_write) return 0;  // *done 0: short
    }
  }
  *done = count;
  return 0;
}

int DosCopyIntoTemporary(uint16_t to, uint16_t from, uint32_t count, uint32_t* done) {
  MachineTick();
  *done = 0;
  dosimpl::Temporary* t = dosimpl::TemporaryOf(to);
  const dosimpl::OpenFile* in = dosimpl::FileOf(from);
  if (!t || !in || in->access == kOpenWrite || t->short_write) return kDosErrInvalidFunction;
  const dosimpl::OpenFile& out = *dosimpl::FileOf(to);
  if (int r = dosimpl::CheckWritable(out.drive, kCritAreaData); r != 0) return r;
  // Bytes staged earlier go first, so that the descriptor's position is the
  // temporary's end.
  if (!t->staged.empty()) {
    if (int r = Flush(t, out); r != 0) return r;
    if (t->short_write) return kDosErrInvalidFunction;
  }
  while (*done < count) {
    const ssize_t n = copy_file_range(in->fd, nullptr, out.fd, nullptr, count - *done, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Another file system, a kind of file the host cannot copy, or a real
      // error: the byte-wise way finds out which and reports it as DOS does.
      return kDosErrInvalidFunction;
    }
    *done += uint32_t(n);
  }
  return 0;
}

int DosFlushTemporary(uint16_t handle) {
  dosimpl::Temporary* t = dosimpl::TemporaryOf(handle);
  if (!t) return dosimpl::FileOf(handle) ? 0 : kDosErrInvalidHandle;
  if (!t->staged.empty()) {
    if (int r = Flush(t, *dosimpl::FileOf(handle)); r != 0) return r;
  }
  return t->short_write ? kDosErrDiskFull : 0;
}

}  // namespace platform
