// The three commands. Each returns the program's exit code: 0 done, 1 done
// with entries or files left out (each named on the output), 2 nothing done.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "archiver/command_line.h"
#include "archiver/lzh_archive.h"
#include "archiver/places.h"

namespace archiver {

constexpr int kExitDone = 0;
constexpr int kExitPartly = 1;
constexpr int kExitFailed = 2;

int RunUpdate(const Places& places, const CommandLine& cmd);
int RunExtract(const Places& places, const CommandLine& cmd);
int RunList(const Places& places, const CommandLine& cmd);

// The archive x and l work on, read whole and walked (*read: how far).
// False, with the reason given, when there is none to work on.
bool OpenArchive(const Places& places, const CommandLine& cmd, std::string* host, std::string* bytes,
                 std::vector<ArchiveEntry>* entries, ArchiveRead* read);
// The archive at `host`, read whole (a missing one reads as absent).
enum class Loaded { kOk, kMissing, kUnreadable };
Loaded LoadArchive(const std::string& host, std::string* bytes);
// Why reading stopped before the archive's end (read is not kOk).
std::string ReadProblem(ArchiveRead read, const std::string& archive, size_t entries_read);
// A stored path as the terminal shows it.
std::string ShownEntry(const std::string& sjis_path);

void Say(const std::string& line);  // a line of the output
void Fail(const std::string& line);  // why nothing could be done

}  // namespace archiver
