// The home-like fixture the whole-program timings share: a private home
// (its XDG directories; the runtime one, which holds the EMS handles, on a
// tmpfs as a login's is) holding 300 files and 8 directories as
// home/files, the environment a program runs with there, and the test of a
// complete frame (enough rows naming fixture files).
#pragma once
#include <filesystem>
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

// Rows naming a fixture file ("file" and three digits, in any case).
int FileRows(const VtScreen& screen);

}  // namespace zolbench
