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

// The peer `name` (mc, vifm or nnn) found on PATH. False, with the reason
// in *why, when it is not installed or its quit keys are not known.
bool Peer(const std::string& name, FileManager* out, std::string* why);

}  // namespace firstframe
