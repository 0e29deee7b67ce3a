// The world of a soak run: a base directory holding the fixture (every drive
// A: to Z:, home, runtime, cache, EMS, temporary directory, a copy of the
// program directory and the no-op programs the hand-overs find on PATH) and,
// beside it, a sentinel tree that nothing may change. The drives hold small
// files of unique contents, so that a file is found again wherever a copy,
// move, rename or sort has put it.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace soak {

namespace fs = std::filesystem;

// What a directory tree holds: per path, type, size, mode, time and bytes.
using TreeState = std::map<std::string, std::string>;
TreeState Snapshot(const fs::path& root);
// The paths whose state differs, with what changed.
std::vector<std::string> Differences(const TreeState& before, const TreeState& after);

class World {
 public:
  // Builds it under a new /tmp/<name>-XXXXXX; `program_dir` is copied in.
  World(const std::string& name, const fs::path& program_dir);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const fs::path& base() const { return base_; }
  const fs::path& fixture() const { return fixture_; }
  const fs::path& sentinel() const { return sentinel_; }
  fs::path Program() const { return fixture_ / "prog" / "ZOL.EXE"; }
  fs::path StartDir() const { return fixture_ / "drives" / "c"; }

  // ZOL_DRIVES: every letter into the fixture (Z: its program directory,
  // S: a SUBST of C:, R: removable, X: read-only).
  std::string DriveText() const;
  // The environment of a run: drives, HOME and XDG directories, EMS,
  // TMPDIR, PATH of the no-op programs only, EDITOR, VISUAL and SHELL among
  // them, sanitizer reports into the fixture, and `marker` so that every
  // process of the run can be found.
  std::vector<std::string> Environment(const std::string& marker) const;
  // Sanitizer reports the programs left (files named asan.* or ubsan.*).
  std::vector<std::string> Reports() const;

  // The unique contents given to the files at the start, and those found
  // anywhere in the fixture now.
  const std::set<std::string>& Contents() const { return contents_; }
  std::set<std::string> ContentsNow() const;

 private:
  void MakeFile(const fs::path& p);

  fs::path base_, fixture_, sentinel_;
  std::set<std::string> contents_;
  int next_ = 0;
};

}  // namespace soak
