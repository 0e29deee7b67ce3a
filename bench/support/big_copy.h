// One 1 GiB file copied on one file system, page cache warm, by the copy
// engine and by the host's tools, one round at a time so that a caller can
// alternate them and all see the same load of the machine.
#pragma once
#include <cstdint>
#include <filesystem>

namespace zolbench {

constexpr uint64_t kBigBytes = uint64_t(1) << 30;

class BigCopy {
 public:
  // The machine with drive C: over base/src, where BIG.BIN is written
  // (unless `write` is false), and D: over base/dst. ok() tells whether it
  // could be had.
  explicit BigCopy(const std::filesystem::path& base, bool write = true);
  bool ok() const { return ok_; }
  const std::filesystem::path& source() const { return source_; }
  const std::filesystem::path& copy() const { return copy_; }

  // Seconds for one copy of BIG.BIN to D:, the copy removed and the source
  // read into the cache first; -1 when the copy failed.
  double Ours();       // the copy engine
  double Dd();         // dd bs=64k
  double Cp();         // cp --reflink=never

  // Reads `p` once, so that it comes from the page cache.
  static void WarmCache(const std::filesystem::path& p);

 private:
  void Prepare();

  bool ok_ = false;
  std::filesystem::path source_, copy_;
};

}  // namespace zolbench
