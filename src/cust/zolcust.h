// ZOLCUST.EXE: applies ZOL.CFG of the program directory to ZOL.EXE (its
// three words) and ZOLMAIN.EXE (its ConfigBlock), keeping both files' time
// stamps. A failing step writes nothing of the file it works on; ZOL.EXE is
// patched before ZOLMAIN.EXE is read.
#pragma once
#include <string>

#include "cust/cfg_text.h"

namespace zol {

// The largest executable or settings file read into memory.
constexpr size_t kMaxImageBytes = 64u << 20;

// The whole run for the executable at host path `self`; its messages
// (Shift-JIS) are appended to *out. Returns the exit code.
int RunZolcust(const std::string& self, std::string* out);

// The two steps on the program directory `dir` with the settings `cfg`.
int PatchLauncher(const std::string& dir, const CfgText& cfg, std::string* out);
int PatchMain(const std::string& dir, const CfgText& cfg, std::string* out);

}  // namespace zol
