// Figures over repeated measurements (-1 for none).
#pragma once
#include <algorithm>
#include <vector>

namespace zolbench {

// Reduces repeated measurements to a median or mean; Median sorts its own copy, so 1, 10, 2, 3
// give 2.5.
inline double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? -1 : sum / double(v.size());
}

}  // namespace zolbench
