// A terminal description's parameterised string with its numbers filled in.
// The forms every ANSI terminal's moves take (numbers pushed, incremented,
// printed in decimal) are filled in here, a few instructions each, several
// times a frame; any other form goes to tiparm.
#pragma once
#include <string>

namespace platform {

// Appends `cap` with `a` (and `b`) to `out`; an empty cap appends nothing.
void AppendCap(std::string* out, const std::string& cap, int a, int b = 0);
std::string ExpandCap(const std::string& cap, int a, int b = 0);

// Appends n in decimal.
void AppendDecimal(std::string* out, int n);

}  // namespace platform
