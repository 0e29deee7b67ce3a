/*
 * Stores a directory's remembered attribute values in one file: the magic bytes, then raw KeptAttr
 * structs. LoadKeptAttrs checks such a record and passes its values to AdoptAttrs; KeepAttrs
 * writes a new one under a temporary name and commits it only once it is complete. Neither reports
 * failure, so a record that cannot be read or written just leaves the caller without it.
 */
#include "platform/dos/kept_attrs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/dos/host_attr.h"
#include "platform/dos/work_files.h"
#include "platform/workfiles/safe_files.h"

namespace platform::dosimpl {
namespace {

constexpr char kMagic[8] = {'Z', 'O', 'L', 'A', 'T', 'T', 'R', '1'};
// A record larger than this is not the one written here.
constexpr size_t kMaxValues = 65536;

int KeptDir() {
  static DirRecords records("zol/attrs");
  return records.Fd();
}

std::set<std::pair<uint64_t, uint64_t>>& Loaded() {
  static std::set<std::pair<uint64_t, uint64_t>> loaded;
  return loaded;
}

// All `size` bytes through read or write, across short counts and signals.
template <class Bytes, class Call>
bool Whole(Call call, int fd, Bytes* data, size_t size) {
  for (size_t at = 0; at < size;) {
    const ssize_t n = call(fd, data + at, size - at);
    if (n < 0 && errno == EINTR) continue;
    // Zero from read is end of file; it counts as failure, or the loop would never end.
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}

bool ReadAll(int fd, char* out, size_t size) { return Whole(read, fd, out, size); }
bool WriteAll(int fd, const char* data, size_t size) { return Whole(write, fd, data, size); }

}  // namespace

void LoadKeptAttrs(const struct stat& dir) {
  // Marked before the record is opened, so a failed load is not tried again until
  // ForgetKeptAttrLoads.
  if (!Loaded().emplace(uint64_t(dir.st_dev), uint64_t(dir.st_ino)).second) return;
  const int d = KeptDir();
  if (d < 0) return;
  const int fd = openat(d, DirRecords::NameOf(dir).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  std::vector<KeptAttr> values;
  char magic[sizeof kMagic];
  // The size must be the magic plus whole structs: 104 bytes gives (104 - 8) / 32 = 3 values. The
  // first size test keeps the unsigned subtraction from wrapping.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= off_t(sizeof kMagic) &&
      (size_t(st.st_size) - sizeof kMagic) % sizeof(KeptAttr) == 0 &&
      (size_t(st.st_size) - sizeof kMagic) / sizeof(KeptAttr) <= kMaxValues && ReadAll(fd, magic, sizeof magic) &&
      std::memcmp(magic, kMagic, sizeof kMagic) == 0) {
    values.resize((size_t(st.st_size) - sizeof kMagic) / sizeof(KeptAttr));
    if (!ReadAll(fd, reinterpret_cast<char*>(values.data()), values.size() * sizeof(KeptAttr))) values.clear();
  }
  close(fd);
  AdoptAttrs(values);
}

void KeepAttrs(const struct stat& dir, const std::vector<KeptAttr>& values) {
  const int d = KeptDir();
  if (d < 0 || values.empty()) return;
  const std::string name = DirRecords::NameOf(dir);
  std::string temp;
  const int fd = CreateReplacement(d, name, &temp);
  if (fd < 0) return;
  const size_t count = values.size() < kMaxValues ? values.size() : kMaxValues;
  bool ok = WriteAll(fd, kMagic, sizeof kMagic) &&
            WriteAll(fd, reinterpret_cast<const char*>(values.data()), count * sizeof(KeptAttr));
  // close stands first in the expression so that it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  if (!ok) DiscardReplacement(d, temp);
  else CommitReplacement(d, temp, name);
}

void ForgetKeptAttrLoads() { Loaded().clear(); }

}  // namespace platform::dosimpl
