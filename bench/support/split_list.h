// "a,b,c" as given to a benchmark's option, empty parts left out.
#pragma once
#include <string>
#include <vector>

namespace zolbench {

inline std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  for (size_t start = 0; start <= s.size();) {
    size_t end = s.find(',', start);
    if (end == std::string::npos) end = s.size();
    if (end > start) out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace zolbench
