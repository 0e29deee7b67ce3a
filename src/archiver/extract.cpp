// x: every entry into the current directory and below it, never outside:
// paths that climb out, start at a root or a drive are refused, links are
// never made, a file that exists is kept unless -f, and an entry whose
// data fails its CRC leaves nothing behind.
#include <string>
#include <vector>

#include "archiver/commands.h"
#include "archiver/entry_path.h"
#include "archiver/lzh_decode.h"
#include "platform/hostfile/host_newfile.h"
#include "platform/hostfile/hostfile.h"
#include "platform/sjis/sjis.h"

namespace archiver {
namespace {

const char kHere[] = ".";

const char* Refusal(PathVerdict v) {
  switch (v) {
    case PathVerdict::kParent:
      return "refused: the path climbs out of this directory";
    case PathVerdict::kAbsolute:
      return "refused: an absolute path";
    case PathVerdict::kDrive:
      return "refused: a path with a drive";
    case PathVerdict::kEmpty:
      return "refused: the name names no file";
    case PathVerdict::kOk:
      break;
  }
  return "";
}

const char* PlaceProblem(platform::HostPlace r, bool overwrite) {
  switch (r) {
    case platform::HostPlace::kExists:
      // -f replaces regular files only: never a link, never a directory.
      return overwrite ? "exists as a link or a directory, left as it is" : "exists, not overwritten (-f overwrites)";
    case platform::HostPlace::kBlocked:
      return "refused: a link or a file stands on its path";
    default:
      return nullptr;
  }
}

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
  return s;
}

// With names on the line, only the entries they name (their whole path or
// their last part, ASCII case aside, as a DOS user may type either).
bool Wanted(const CommandLine& cmd, const std::vector<std::string>& parts, const Places& places) {
  if (cmd.rest.empty()) return true;
  std::string whole;
  for (const std::string& p : parts) whole += (whole.empty() ? "" : "/") + platform::SjisToUtf8(p);
  whole = AsciiLower(whole);
  const std::string last = AsciiLower(platform::SjisToUtf8(parts.back()));
  for (const std::string& w : cmd.rest) {
    const std::string want = AsciiLower(places.Shown(w));
    if (want == whole || want == last) return true;
  }
  return false;
}

// One file entry. True when it was extracted.
bool ExtractFile(const std::string& archive, const ArchiveEntry& e, const std::vector<std::string>& host_parts,
                 bool overwrite, const std::string& name) {
  if (!MethodKnown(e.header.method)) {
    Say(name + ": unknown method " + e.header.method + ", not extracted");
    return false;
  }
  platform::HostNewFile file;
  platform::HostPlace r = file.Begin(kHere, host_parts, overwrite);
  if (r != platform::HostPlace::kOk) {
    const char* why = PlaceProblem(r, overwrite);
    Say(name + ": " + (why ? why : platform::HostPlaceError()));
    return false;
  }
  switch (DecodeEntry(e.header, e.Data(archive), [&](const char* d, size_t n) { return file.Write(d, n); })) {
    case Decoded::kOk:
      break;
    case Decoded::kCrcError:
      Say(name + ": CRC error, not extracted");
      return false;
    case Decoded::kSinkFailed:
      Say(name + ": " + platform::HostPlaceError() + ", not extracted");
      return false;
    case Decoded::kUnknownMethod:
      Say(name + ": unknown method " + e.header.method + ", not extracted");
      return false;
  }
  r = file.Commit(e.header.mtime);
  if (r != platform::HostPlace::kOk) {
    const char* why = PlaceProblem(r, overwrite);
    Say(name + ": " + (why ? why : platform::HostPlaceError()));
    return false;
  }
  Say(name + "  extracted");
  return true;
}

}  // namespace

int RunExtract(const Places& places, const CommandLine& cmd) {
  std::string host, archive;
  std::vector<ArchiveEntry> entries;
  ArchiveRead read;
  if (!OpenArchive(places, cmd, &host, &archive, &entries, &read)) return kExitFailed;
  int done = 0, left_out = 0;
  for (const ArchiveEntry& e : entries) {
    const std::string name = ShownEntry(e.header.path);
    const EntryKind kind = KindOf(e.header);
    if (kind == EntryKind::kLink) {
      Say(name + ": refused: a symbolic link");
      ++left_out;
      continue;
    }
    std::vector<std::string> parts;
    const PathVerdict v = SplitStoredPath(e.header.path, &parts);
    if (v != PathVerdict::kOk) {
      Say(name + ": " + Refusal(v));
      ++left_out;
      continue;
    }
    if (!Wanted(cmd, parts, places)) continue;
    std::vector<std::string> host_parts;
    for (const std::string& p : parts) host_parts.push_back(platform::SjisToUtf8(p));
    if (kind == EntryKind::kDirectory) {
      const platform::HostPlace r = platform::HostMakeDirectoryBeneath(kHere, host_parts);
      if (r != platform::HostPlace::kOk) {
        const char* why = PlaceProblem(r, cmd.overwrite);
        Say(name + ": " + (why ? why : platform::HostPlaceError()));
        ++left_out;
      }
      continue;
    }
    if (ExtractFile(archive, e, host_parts, cmd.overwrite, name))
      ++done;
    else
      ++left_out;
  }
  if (read != ArchiveRead::kOk) {
    Say(ReadProblem(read, platform::HostBaseOf(host), entries.size()));
    ++left_out;
  }
  if (left_out == 0) return kExitDone;
  return done > 0 ? kExitPartly : kExitFailed;
}

}  // namespace archiver
