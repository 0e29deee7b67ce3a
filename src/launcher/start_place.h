// The words of the command line that name where the file manager starts,
// and the drives it could not start on, checked before the first start: a
// place that cannot be entered is named in a warning and left out, so that
// the file manager starts in the current directory rather than somewhere
// the user did not ask for.
#pragma once
#include <string>
#include <vector>

namespace launcher {

// ZOLMAIN.EXE's arguments (Shift-JIS DOS paths) for the start words: "X:\DIR"
// as it stands when drive X: is mapped and DIR is a directory on it; any
// other word is a host directory, given as the DOS path that shows it.
// Needs the machine set up (SetUpMachine).
std::vector<std::string> StartArguments(const std::vector<std::string>& words, std::vector<std::string>* warnings);

// A warning when the working directory has no DOS path (no drive holds it,
// or its path there would pass the 64 bytes DOS allows), naming the place
// the file manager starts in instead. Needs the machine set up.
void StartDirectoryWarning(std::vector<std::string>* warnings);

// One warning for each mapped drive whose host directory does not exist
// (a ZOL_DRIVES or --drives target mistyped, a removable disk not there).
void MissingDriveWarnings(std::vector<std::string>* warnings);

}  // namespace launcher
