/*
 * Turns the archive named on the command line into bytes and a list of entries, and holds the
 * output helpers the commands share. OpenArchive resolves the path, loads the file and walks it,
 * stopping with a printed reason at the first step that fails. A damaged archive or an unknown
 * header level still counts as opened: the entries read so far stay usable, and the caller reports
 * the rest through ReadProblem, as RunExtract does.
 */
#include <cstdio>

#include "archiver/commands.h"
#include "platform/hostfile/hostfile.h"
#include "platform/sjis/sjis.h"

namespace archiver {

// LZH sizes are 32 bits; an archive is read whole.
constexpr size_t kArchiveLimit = 0xFFFFFFFFu;

Loaded LoadArchive(const std::string& host, std::string* bytes) {
  switch (platform::ReadHostFile(host, kArchiveLimit, bytes)) {
    case platform::HostRead::kOk:
      return Loaded::kOk;
    case platform::HostRead::kCannotOpen:
      // A failed open counts as kMissing only when neither a regular file nor a directory is found
      // there.
      return platform::HostIsRegularFile(host) || platform::HostIsDirectory(host) ? Loaded::kUnreadable
                                                                                   : Loaded::kMissing;
    default:
      return Loaded::kUnreadable;
  }
}

bool OpenArchive(const Places& places, const CommandLine& cmd, std::string* host, std::string* bytes,
                 std::vector<ArchiveEntry>* entries, ArchiveRead* read) {
  std::string error;
  if (!places.ArchivePath(cmd.archive, host, &error)) {
    Fail(error);
    return false;
  }
  if (LoadArchive(*host, bytes) != Loaded::kOk) {
    Fail(platform::HostBaseOf(*host) + ": cannot be read");
    return false;
  }
  *read = ReadArchive(*bytes, entries);
  if (*read == ArchiveRead::kNotArchive) {
    Fail(platform::HostBaseOf(*host) + ": not an LZH archive");
    return false;
  }
  return true;
}

std::string ReadProblem(ArchiveRead read, const std::string& archive, size_t entries_read) {
  const char* what = read == ArchiveRead::kUnknownLevel ? "a header of a level not read here (0, 1 and 2 are)"
                                                         : "damaged or cut short";
  return archive + ": " + what + " (entries read: " + std::to_string(entries_read) + ")";
}

std::string ShownEntry(const std::string& sjis_path) {
  std::string s = sjis_path;
  // Stepping by whole characters keeps a trail byte of 5Ch from being taken for a backslash and
  // shown as '/'.
  for (size_t i = 0; i < s.size(); i += platform::SjisCharLen(s, i)) {
    if (platform::SjisCharLen(s, i) != 1) continue;
    char& c = s[i];
    if (c == kPathSeparator || c == '\\') c = '/';
    // A name is outside data: none of its bytes may reach the terminal as a control.
    if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
  }
  return platform::SjisToUtf8(s);
}

void Say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

void Fail(const std::string& line) {
  // Lines already said must leave the buffer first, or this one could appear ahead of them on a
  // shared terminal.
  std::fflush(stdout);
  std::fputs(("ZOLLZH: " + line + "\n").c_str(), stderr);
}

}  // namespace archiver
