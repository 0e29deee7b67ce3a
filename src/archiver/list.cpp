// l: the entries with their sizes, ratio, time stamp, method and name.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "archiver/commands.h"
#include "platform/hostfile/hostfile.h"

namespace archiver {
namespace {

// The name is appended outside the fixed buffer, so a long one is not cut by snprintf. An empty
// original leaves the ratio blank instead of dividing by zero; 500 packed from 2000 gives "
// 25.0%", six characters, as wide as its column.
std::string Row(uint64_t original, uint64_t packed, const std::string& stamp, const std::string& method,
                const std::string& name) {
  char ratio[16] = "";
  if (original > 0) std::snprintf(ratio, sizeof ratio, "%5.1f%%", double(packed) * 100.0 / double(original));
  char line[128];
  std::snprintf(line, sizeof line, "%10" PRIu64 " %10" PRIu64 " %6s  %-16s  %-5s  ", original, packed, ratio,
                stamp.c_str(), method.c_str());
  return line + name;
}

// Local time. When localtime_r fails the result is empty, and Row pads it to a blank column.
std::string Stamp(int64_t t) {
  const std::time_t tt = std::time_t(t);
  std::tm tm{};
  char out[32] = "";
  if (localtime_r(&tt, &tm)) std::strftime(out, sizeof out, "%Y-%m-%d %H:%M", &tm);
  return out;
}

}  // namespace

int RunList(const Places& places, const CommandLine& cmd) {
  std::string host, archive;
  std::vector<ArchiveEntry> entries;
  ArchiveRead read;
  if (!OpenArchive(places, cmd, &host, &archive, &entries, &read)) return kExitFailed;
  Say("  original     packed  ratio  stamp             method name");
  Say("---------- ---------- ------  ----------------  -----  ----");
  uint64_t original = 0, packed = 0;
  for (const ArchiveEntry& e : entries) {
    // The path goes through ShownEntry, since it is kept as Shift-JIS bytes.
    Say(Row(e.header.original_size, e.header.packed_size, Stamp(e.header.mtime), e.header.method,
            ShownEntry(e.header.path)));
    original += e.header.original_size;
    packed += e.header.packed_size;
  }
  Say("---------- ---------- ------");
  // The totals use the same Row, so they line up with the entries; the file count stands in the
  // name column.
  Say(Row(original, packed, "", "", std::to_string(entries.size()) + (entries.size() == 1 ? " file" : " files")));
  // Entries read before the trouble are already listed and totalled by now, hence kExitPartly
  // rather than kExitFailed.
  if (read != ArchiveRead::kOk) {
    Say(ReadProblem(read, platform::HostBaseOf(host), entries.size()));
    return kExitPartly;
  }
  return kExitDone;
}

}  // namespace archiver
