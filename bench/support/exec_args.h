// An argument or environment list as exec and posix_spawn take it: pointers
// into the strings, ended by a null one. The strings must outlive it.
#pragma once
#include <string>
#include <vector>

namespace zolbench {

inline std::vector<char*> ExecPointers(const std::vector<std::string>& v) {
  std::vector<char*> p;
  p.reserve(v.size() + 1);
  for (const std::string& s : v) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

}  // namespace zolbench
