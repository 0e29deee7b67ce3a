#include "platform/dos/host_attr.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/dos/dos_types.h"
#include "platform/dos/host_fd.h"
#include "platform/dos/kept_attrs.h"

namespace platform::dosimpl {
namespace {

constexpr const char* kXattr = "user.DOSATTRIB";
constexpr uint8_t kKeptBits = kAttrHidden | kAttrSystem | kAttrArchive;

struct XattrMemo {
  struct timespec ctime;
  uint8_t bits;
};

// Reading the extended attribute costs a call per entry; its value is
// remembered per inode while the inode's change time stays the same (every
// change of an extended attribute moves it). Changes younger than two
// seconds are not trusted to move it visibly, so they are read again.
std::unordered_map<uint64_t, XattrMemo>& Memo() {
  static std::unordered_map<uint64_t, XattrMemo> memo;
  return memo;
}

uint64_t g_settled_reads = 0;

uint64_t KeyOf(dev_t dev, ino_t ino) { return (uint64_t(dev) << 40) ^ uint64_t(ino); }
uint64_t KeyOf(const struct stat& st) { return KeyOf(st.st_dev, st.st_ino); }

bool Settled(const struct timespec& t) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - t.tv_sec >= 2;
}

#if defined(__x86_64__) || defined(__aarch64__)
constexpr long kGetxattratCall = 464;  // getxattrat(2), Linux 6.13
#else
constexpr long kGetxattratCall = -1;
#endif
bool g_no_getxattrat = kGetxattratCall < 0;

struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};

// The value of `name` in the directory open as dirfd ("" with AT_EMPTY_PATH:
// dirfd itself), never following a link and never through a path walked
// again: getxattrat where the kernel has it, else the descriptor's /proc name.
ssize_t GetXattr(int dirfd, const std::string& name, int at_flags, char* buf, size_t size) {
  if (!g_no_getxattrat) {
    XattrArgs args{uint64_t(reinterpret_cast<uintptr_t>(buf)), uint32_t(size), 0};
    long n = syscall(kGetxattratCall, dirfd, name.c_str(), at_flags, kXattr, &args, sizeof args);
    if (n >= 0 || (errno != ENOSYS && errno != EINVAL)) return ssize_t(n);
    if (errno == ENOSYS) g_no_getxattrat = true;
  }
  if (dirfd == AT_FDCWD) return lgetxattr(name.c_str(), kXattr, buf, size);
  if (name.empty()) return getxattr(FdPath(dirfd).c_str(), kXattr, buf, size);  // through the magic link
  return lgetxattr(FdPath(dirfd, name).c_str(), kXattr, buf, size);
}

uint8_t ReadXattrBits(int dirfd, const std::string& name, int at_flags) {
  char buf[128];
  ssize_t n = GetXattr(dirfd, name, at_flags, buf, sizeof buf - 1);
  if (n <= 2) return 0;
  buf[n] = 0;
  if (buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X')) return 0;
  return uint8_t(std::strtoul(buf + 2, nullptr, 16)) & kKeptBits;
}

uint8_t XattrBits(int dirfd, const std::string& name, int at_flags, const struct stat& st) {
  auto& memo = Memo();
  uint64_t key = KeyOf(st);
  auto it = memo.find(key);
  if (it != memo.end() && it->second.ctime.tv_sec == st.st_ctim.tv_sec &&
      it->second.ctime.tv_nsec == st.st_ctim.tv_nsec)
    return it->second.bits;
  uint8_t bits = ReadXattrBits(dirfd, name, at_flags);
  if (Settled(st.st_ctim)) {
    if (memo.size() > 500000) memo.clear();
    memo[key] = {st.st_ctim, bits};
    ++g_settled_reads;
  } else if (it != memo.end()) {
    memo.erase(it);
  }
  return bits;
}

mode_t ReadUmask() {
  // /proc gives the umask without changing it; the fallback briefly does.
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned v;
      if (std::sscanf(line, "Umask: %o", &v) == 1) {
        std::fclose(f);
        return mode_t(v);
      }
    }
    std::fclose(f);
  }
  mode_t m = umask(022);
  umask(m);
  return m;
}


uint8_t Compose(const struct stat& st, bool is_dir, const std::string& name, uint8_t xattr_bits) {
  uint8_t a = uint8_t((is_dir ? kAttrDirectory : 0) | xattr_bits);
  if (!(st.st_mode & S_IWUSR)) a |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.') a |= kAttrHidden;
  return a;
}

bool CarriesXattr(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

}  // namespace

bool MemoizedAttr(const struct stat& st, KeptAttr* out) {
  const auto it = Memo().find(KeyOf(st));
  if (it == Memo().end() || it->second.ctime.tv_sec != st.st_ctim.tv_sec ||
      it->second.ctime.tv_nsec != st.st_ctim.tv_nsec)
    return false;
  *out = KeptAttr{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_ctim.tv_sec),
                  uint32_t(st.st_ctim.tv_nsec), it->second.bits, {}};
  return true;
}

void AdoptAttrs(const std::vector<KeptAttr>& values) {
  auto& memo = Memo();
  if (memo.size() + values.size() > 500000) memo.clear();
  memo.reserve(memo.size() + values.size());  // one growth for the whole record
  for (const KeptAttr& kept : values) {
    struct timespec ctime;
    ctime.tv_sec = time_t(kept.ctime_sec);
    ctime.tv_nsec = long(kept.ctime_nsec);
    // What this run read stays.
    memo.emplace(KeyOf(dev_t(kept.dev), ino_t(kept.ino)), XattrMemo{ctime, uint8_t(kept.bits & kKeptBits)});
  }
}

uint64_t SettledAttrReads() { return g_settled_reads; }

void ForgetAttrs() { Memo().clear(); }

void SetKernelXattrAt(bool on) { g_no_getxattrat = !on || kGetxattratCall < 0; }

uint8_t AttrOfAt(int dirfd, const std::string& name, const struct stat& st, bool is_dir) {
  static const std::string kNoName;
  const std::string& shown = dirfd == AT_FDCWD ? kNoName : name;  // a work file's path is no name
  return Compose(st, is_dir, shown, CarriesXattr(st) ? XattrBits(dirfd, name, AT_SYMLINK_NOFOLLOW, st) : 0);
}

uint8_t AttrOfFd(int fd, const std::string& name, const struct stat& st) {
  return Compose(st, S_ISDIR(st.st_mode), name, CarriesXattr(st) ? XattrBits(fd, "", AT_EMPTY_PATH, st) : 0);
}

int SetAttr(int fd, const struct stat& st, uint8_t attr) {
  // The descriptor's /proc name reaches its very inode (fchmod and the f*xattr
  // calls do not take an O_PATH descriptor).
  const std::string path = FdPath(fd);
  mode_t mode = st.st_mode & 07777;
  mode_t want = (attr & kAttrReadOnly) ? mode_t(mode & ~mode_t(0222)) : mode_t(mode | S_IWUSR | WritableBits());
  if (want != mode && chmod(path.c_str(), want) != 0) return errno;
  uint8_t bits = attr & kKeptBits;
  int r;
  if (bits == 0) {
    r = removexattr(path.c_str(), kXattr);
    if (r != 0 && (errno == ENODATA || errno == ENOTSUP)) r = 0;
  } else {
    char text[8];
    int len = std::snprintf(text, sizeof text, "0x%x", bits);
    r = setxattr(path.c_str(), kXattr, text, size_t(len) + 1, 0);
    if (r != 0 && errno == ENOTSUP) r = 0;
  }
  Memo().erase(KeyOf(st));
  return r == 0 ? 0 : errno;
}

void PackDosTime(time_t t, uint16_t* time, uint16_t* date, LocalDays* days) {
  struct tm tm;
  if (!(days ? days->Convert(t, &tm) : localtime_r(&t, &tm) != nullptr) || tm.tm_year < 80) {
    *time = 0;
    *date = (1 << 5) | 1;
    return;
  }
  if (tm.tm_year > 207) {
    *time = uint16_t((23 << 11) | (59 << 5) | 29);
    *date = uint16_t((127 << 9) | (12 << 5) | 31);
    return;
  }
  *time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  *date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

time_t UnpackDosTime(uint16_t time, uint16_t date) {
  struct tm tm {};
  tm.tm_year = 80 + (date >> 9);
  int month = (date >> 5) & 15;
  tm.tm_mon = (month == 0 ? 1 : month) - 1;
  int day = date & 31;
  tm.tm_mday = day == 0 ? 1 : day;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

uint32_t DosSize(off_t size) { return size >= off_t(0xFFFFFFFFll) ? 0xFFFFFFFFu : uint32_t(size); }

mode_t WritableBits() {
  static const mode_t bits = mode_t(0222) & ~ReadUmask();
  return bits;
}

}  // namespace platform::dosimpl
