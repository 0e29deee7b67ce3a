/*
 * Sets up two drives over sibling host directories and times copies of one large file between
 * them. The constructor must have succeeded before a copy is timed. Each timed copy first goes
 * through Prepare, so all start with no target and a source just read. Failures come back as -1
 * from every path.
 */
#include "big_copy.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <vector>

#include "common/configblock.h"
#include "fileops/copy_engine.h"
#include "host_command.h"
#include "platform/dos/dos.h"
#include "platform/memory/machine_state.h"

namespace zolbench {

namespace fs = std::filesystem;

namespace {

// 1024 blocks of 1 MiB make exactly 1 GiB; a size that is no multiple of the block would be
// overshot.
void WriteBig(const fs::path& p) {
  std::ofstream out(p, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 7);
  for (uint64_t n = 0; n < kBigBytes; n += block.size()) out.write(block.data(), std::streamsize(block.size()));
}

double Seconds(const std::function<bool()>& run) {
  const auto t0 = std::chrono::steady_clock::now();
  if (!run()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double HostSeconds(const std::vector<std::string>& argv) {
  const double ms = RunQuietMs(argv);
  return ms < 0 ? -1 : ms / 1000;
}

}  // namespace

BigCopy::BigCopy(const fs::path& base, bool write) : source_(base / "src" / "BIG.BIN"), copy_(base / "dst" / "BIG.BIN") {
  std::error_code ec;
  fs::create_directories(base / "src", ec);
  fs::create_directories(base / "dst", ec);
  // An early return leaves ok_ false; it is set only as the last step.
  if (ec || platform::MachineCreate() != 0) return;
  platform::DriveConfigs drives{};
  drives[2].present = true;
  drives[2].host_root = (base / "src").string();
  drives[3].present = true;
  drives[3].host_root = (base / "dst").string();
  if (platform::DosInstallDrives(drives) != 0) return;
  zol::Cfg() = zol::ShippedConfig();
  if (write) WriteBig(source_);
  ok_ = true;
}

void BigCopy::WarmCache(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> block(1 << 20);
  while (in.read(block.data(), std::streamsize(block.size()))) {
  }
}

void BigCopy::Prepare() {
  std::error_code ec;
  fs::remove(copy_, ec);
  WarmCache(source_);
}

double BigCopy::Ours() {
  Prepare();
  // The target comes first: D: is base/dst, C: is base/src.
  return Seconds([] { return zol::CopyOneFile("D:\\BIG.BIN", "C:\\BIG.BIN", zol::SameNameOverwrite) == 0; });
}

double BigCopy::Dd() {
  Prepare();
  return HostSeconds({"dd", "if=" + source_.string(), "of=" + copy_.string(), "bs=64k", "status=none"});
}

double BigCopy::Cp() {
  Prepare();
  // Without --reflink=never, cp may share the source's blocks on file systems that can, and copy
  // no data.
  return HostSeconds({"cp", "--reflink=never", source_.string(), copy_.string()});
}

}  // namespace zolbench
