// The home-like fixture the whole-program timings share: a private home
// (its XDG directories; the runtime one, which holds the EMS handles, on a
// tmpfs as a login's is) holding 300 files and 8 directories as
// home/files, the environment a program runs with there, and the test of a
// complete frame (enough rows naming fixture files).
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "vt_screen.h"

namespace zolbench {

constexpr int kFixtureFiles = 300;
constexpr int kFixtureDirs = 8;
constexpr int kFileRowsNeeded = 5;

// home/files inside drive A: (the home), so that Zolix's tree covers the
// fixture and not the whole file system; `files` files in it (file000.txt
// on). With homeDirs, a home-like tree of that many directories (most of
// them hidden) beside it.
void MakeHome(const std::filesystem::path& dir, int homeDirs = 0, int files = kFixtureFiles);
std::vector<std::string> Environment(const std::filesystem::path& dir);

// A fresh directory /tmp/zol-TAG-XXXXXX for one benchmark run's homes;
// empty (with the reason on stderr) when it cannot be made.
std::filesystem::path RunDirectory(const std::string& tag);

// The fixture names in a screen's text ("file" and three digits or more, in
// any case), lower-cased. A cursor move within the visible list leaves the
// set as it is; a move that scrolls brings new names.
std::set<std::string> FixtureNames(std::string text);
// Rows naming a fixture file.
int FileRows(const VtScreen& screen);

}  // namespace zolbench
