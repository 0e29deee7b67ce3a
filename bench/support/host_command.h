// A host command timed as a whole, its output thrown away: the reference
// side of a race against the file manager's own code.
#pragma once
#include <string>
#include <vector>

namespace zolbench {

// Milliseconds from the start of `argv` (looked up on PATH) to its end; -1
// when it could not be started or did not end with status 0.
double RunQuietMs(const std::vector<std::string>& argv);

}  // namespace zolbench
