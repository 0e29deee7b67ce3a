// The file managers the whole-program timings start side by side: Zolix and
// the peers a user would pick instead, with what each needs to be driven
// alike (its command, the row that completes its frame, how it is left).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "pty_run.h"

namespace zolbench {

struct FileManager {
  std::string name;                    // "zol", "mc", "vifm", "nnn"
  std::vector<std::string> argv;       // argv[0] is a path
  std::string status_text;             // a row that must be on the screen too ("" none)
  std::vector<QuitStep> quit;          // the last step is the one an exit is timed from
  std::vector<std::string> to_files;   // keys that put the cursor into the file list
  // Files of its home fixture (relative to it) where it keeps where the
  // cursor was: removed before a start, so that every start is at the top.
  std::vector<std::string> memory_files;
};

// Removes `fm`'s memory files from the home fixture `dir`.
void Forget(const FileManager& fm, const std::filesystem::path& dir);

// Zolix at `zol` (ZOL.EXE), then each of `peers` found on PATH; a line per
// one that is not there, or not known, goes to `skipped`.
std::vector<FileManager> FileManagers(const std::string& zol, const std::vector<std::string>& peers,
                                      std::vector<std::string>* skipped);

// A start of `fm` in the home fixture `dir` (made by MakeHome), in
// home/files, complete once the fixture's files (and its status row) are on
// the screen.
RunPlan FramePlan(const FileManager& fm, const std::filesystem::path& dir, Answering answering, int quiet_ms,
                  int settle_ms);

}  // namespace zolbench
