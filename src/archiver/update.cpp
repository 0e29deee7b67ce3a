// u: add the files, or put a newer file in place of its entry; entries are
// stored under the files' base names. The archive is written whole beside
// the old one and takes its place only when complete.
#include <string>
#include <vector>

#include "archiver/commands.h"
#include "platform/hostfile/host_newfile.h"
#include "platform/hostfile/hostfile.h"

namespace archiver {
namespace {

constexpr unsigned kNewArchiveMode = 0644;
// PackEntry keeps sizes in 32 bits, so larger files must be turned away before it.
constexpr uint64_t kLargestEntry = 0xFFFFFFFFu;

// Owns a copy of its bytes, ready to be written out in order.
struct Slot {
  std::string raw;   // header and data
  std::string name;  // stored path
  int64_t mtime = 0;
};

}  // namespace

// Existing entries become slots, each input file replaces a slot or adds one at the end, and the
// slots are then joined into the new archive. A file that cannot be used is reported and passed
// over.
int RunUpdate(const Places& places, const CommandLine& cmd) {
  std::string host, error;
  if (!places.ArchivePath(cmd.archive, &host, &error)) {
    Fail(error);
    return kExitFailed;
  }
  const std::string shown = platform::HostBaseOf(host);
  std::string old;
  const Loaded loaded = LoadArchive(host, &old);
  if (loaded == Loaded::kUnreadable) {
    Fail(shown + ": cannot be read");
    return kExitFailed;
  }
  std::vector<ArchiveEntry> entries;
  // A damaged archive is refused because rewriting it from the entries read would drop whatever
  // lies behind the damage. When loading gave neither kOk nor kUnreadable, the entries stay empty
  // and a new archive is started.
  if (loaded == Loaded::kOk && ReadArchive(old, &entries) != ArchiveRead::kOk) {
    Fail(shown + ": not a sound LZH archive, left as it is");
    return kExitFailed;
  }
  std::vector<Slot> slots;
  // Raw bytes are copied, so entries that are not replaced keep their header and data unchanged.
  for (const ArchiveEntry& e : entries) slots.push_back({std::string(e.Raw(old)), e.header.path, e.header.mtime});

  std::vector<std::string> problems;
  const std::vector<InputFile> files = places.InputFiles(cmd.rest, &problems);
  for (const std::string& p : problems) Say(p);
  bool changed = false;
  for (const InputFile& f : files) {
    const std::string name = ShownEntry(f.stored_name);
    uint64_t size = 0;
    int64_t mtime = 0;
    // Without this an archive caught by a wildcard would be packed into itself.
    if (f.host_path == host) continue;  // the archive itself
    if (!platform::HostRegularFileFacts(f.host_path, &size, &mtime) || size > kLargestEntry) {
      problems.push_back(name);
      Say(name + ": " + (size > kLargestEntry ? "too large for an LZH entry" : platform::HostPlaceError()));
      continue;
    }
    Slot* slot = nullptr;
    // No early exit: of several entries with the same name, the last one is compared and replaced.
    // Stored directories are part of the name, so an entry inside one does not match a plain base
    // name.
    for (Slot& s : slots)
      if (s.name == f.stored_name) slot = &s;
    // Equal times count as not newer, so a file named twice on the command line is packed once.
    if (slot && slot->mtime >= mtime) {
      Say(name + ": not newer, kept");
      continue;
    }
    std::string data;
    if (platform::ReadHostFile(f.host_path, kLargestEntry, &data) != platform::HostRead::kOk) {
      problems.push_back(name);
      Say(name + ": cannot be read");
      continue;
    }
    Slot fresh{PackEntry(f.stored_name, data, mtime), f.stored_name, mtime};
    LzhHeader h;
    // Reads back the header just made to learn which method PackEntry chose and the packed size.
    ReadLzhHeader(fresh.raw, &h);
    Say(name + "  " + h.method + "  " + std::to_string(h.original_size) + " -> " + std::to_string(h.packed_size));
    if (slot)
      *slot = std::move(fresh);
    else
      slots.push_back(std::move(fresh));
    changed = true;
  }
  // With nothing changed the archive is not touched, nor is a new one created.
  if (changed) {
    std::string bytes;
    for (const Slot& s : slots) bytes += s.raw;
    bytes += kArchiveEnd;
    // A replaced archive keeps the permissions of the old one.
    const unsigned mode = loaded == Loaded::kOk ? platform::HostFileMode(host) : kNewArchiveMode;
    if (!platform::WriteHostFileAtomically(host, bytes, mode)) {
      Fail(shown + ": cannot be written");
      return kExitFailed;
    }
  }
  // Files kept as not newer are no problem: if all are kept, the result is kExitDone.
  if (!problems.empty()) return changed ? kExitPartly : kExitFailed;
  return kExitDone;
}

}  // namespace archiver
