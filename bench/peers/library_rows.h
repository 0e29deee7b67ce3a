// The figures of Zolix's own code against the host's tools, each measured
// in a child process of its own (the machine it starts stays out of this
// one): the tree scan of 4095 directories against `find -type d`, and the
// copy of 1 GiB against `dd bs=64k` and `cp --reflink=never`.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace peers {

using Series = std::map<std::string, std::vector<double>>;  // "zol" or a tool -> one value per run

// Milliseconds per scan; rounds alternate between the scan and find.
Series ScanRuns(const std::filesystem::path& dir, int runs, std::string* error);
// Seconds per copy; rounds alternate between the three.
Series CopyRuns(const std::filesystem::path& dir, int runs, std::string* error);

// The kind of file system `dir` is on ("ext4", "tmpfs", ...).
std::string FileSystemOf(const std::filesystem::path& dir);

}  // namespace peers
