// How the whole-program benchmarks start each file manager they compare in
// the pty harness, and how they make it quit once measured.
#pragma once
#include <string>
#include <vector>

#include "pty_run.h"

namespace firstframe {

struct FileManager {
  std::string name;
  std::vector<std::string> argv;  // argv[0] is a path
  std::vector<QuitStep> quit;
};

// Zolix started as `zol` (the launcher at `path`).
FileManager Zolix(const std::string& path);

// The peers named (mc, vifm, nnn) that are on PATH; each of the others is
// reported as skipped, with what `installer` (a run.sh) would do about it.
std::vector<FileManager> InstalledPeers(const std::vector<std::string>& names, const char* installer);

}  // namespace firstframe
