// An installed ZOL.EXE (in a program directory the user cannot write) hands
// over to the user's own copy of the program directory, which ZOLCUST.EXE
// made and patched, as long as that copy was made from the programs
// installed now. After an upgrade it has ZOLCUST.EXE rebuild the copy first;
// when that fails the installed programs run, with the reason shown.
#pragma once
#include <string>

namespace launcher {

// `self`: this ZOL.EXE's own path. Returns only when the installed programs
// are to run.
void StartUserCopy(const std::string& self, char** argv);

}  // namespace launcher
