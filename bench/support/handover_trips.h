// Hand-over round trips: `zol` in an 80 x 25 pseudo-terminal of our own on
// a home fixture, the file pane active; each round sends E, the launcher
// runs the no-op editor (which stamps the moment it ends in the stamp file),
// and the round ends with the next complete frame of ZOLMAIN.EXE: the
// fixture's files on the screen and the output quiet for 50 ms, timed at its
// last byte. A trip is editor end -> that frame.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace zolbench {

struct HandOverPlan {
  std::string zol;                // ZOL.EXE
  std::filesystem::path dir;      // made by MakeHome
  std::filesystem::path stamps;   // where the editor stamps its end
  std::vector<std::string> env;   // the whole environment, the editor and its stamp file named
  int rounds = 200;
};

// The trips in milliseconds; `error` says why the rounds stopped early.
std::vector<double> HandOverTrips(const HandOverPlan& plan, std::string* error);

}  // namespace zolbench
