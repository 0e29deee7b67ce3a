/*
 * Turns raw samples, one per run, into a markdown table on stdout. For each row the samples are
 * looked up by program name, Summarise reduces them to a median and a range, and small helpers
 * format the cells. A negative number stands for "no value": such samples are dropped before
 * sorting, an empty Stats keeps its -1 fields, and a ratio built on one prints as "-". Lower
 * counts as better, both for the best peer and for the goal.
 */
#include "figures.h"

#include <algorithm>
#include <cstdio>

namespace peers {

namespace {

std::string Number(double v, int decimals) {
  char s[32];
  std::snprintf(s, sizeof s, "%.*f", decimals, v);
  return s;
}

std::string Cell(const Stats& s, int decimals) {
  if (s.n == 0) return "-";
  // Equal samples leave the range off: 2, 2, 2 prints as "2.0" at one decimal.
  if (s.n == 1 || s.min == s.max) return Number(s.median, decimals);
  return Number(s.median, decimals) + " (" + Number(s.min, decimals) + "-" + Number(s.max, decimals) + ")";
}

std::string Ratio(double a, double b) {
  // An unmeasured program arrives here as -1, and a divisor of 0 would give infinity, so both end
  // as "-".
  if (a < 0 || b <= 0) return "-";
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", a / b);
  return s;
}

const std::vector<double>* Find(const Row& r, const std::string& name) {
  auto it = r.values.find(name);
  return it == r.values.end() ? nullptr : &it->second;
}

Stats StatsOf(const Row& r, const std::string& name) {
  const std::vector<double>* v = Find(r, name);
  return v ? Summarise(*v) : Stats{};
}

}  // namespace

Stats Summarise(std::vector<double> values) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
  Stats s;
  s.n = int(values.size());
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An even count has no middle value, so the two around the middle are averaged: 1, 2, 4, 9 gives
  // 3. This relies on the sort above.
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.min = values.front();
  s.max = values.back();
  return s;
}

void PrintTable(const std::vector<Row>& rows, const std::vector<std::string>& peers) {
  std::printf("| figure | zol |");
  for (const std::string& p : peers) std::printf(" %s |", p.c_str());
  std::printf(" reference | zol / best peer | goal for zol | zol / goal |\n|---|---|");
  for (size_t i = 0; i < peers.size(); ++i) std::printf("---|");
  std::printf("---|---|---|---|\n");
  for (const Row& r : rows) {
    const Stats zol = StatsOf(r, "zol");
    const std::string unit = r.unit.empty() ? "" : " (" + r.unit + ")";
    std::printf("| %s%s | %s |", r.figure.c_str(), unit.c_str(), Cell(zol, r.decimals).c_str());
    // The best of the others: the peers, or where no peer has the figure, the references.
    double best = -1;
    for (const std::string& p : peers) {
      const Stats s = StatsOf(r, p);
      std::printf(" %s |", Cell(s, r.decimals).c_str());
      // A peer without samples has a median of -1 and would win as the lowest, hence the test of
      // s.n.
      if (s.n && (best < 0 || s.median < best)) best = s.median;
    }
    std::string refs;
    double bestRef = -1;
    for (const std::string& name : r.references) {
      const Stats s = StatsOf(r, name);
      refs += (refs.empty() ? "" : "; ") + name + " " + Cell(s, r.decimals);
      if (s.n && (bestRef < 0 || s.median < bestRef)) bestRef = s.median;
    }
    if (best < 0) best = bestRef;
    double goal = -1;
    if (r.goal == Goal::kAtMost) {
      goal = r.factor;
    } else if (r.goal == Goal::kTimesBestOf) {
      const Stats s = StatsOf(r, r.against);
      // Without samples to compare with, goal stays -1 and the last column shows "-".
      if (s.n) goal = r.factor * s.median;
    }
    std::string toGoal = "-";
    if (zol.n && goal >= 0) {
      const bool met = zol.median <= goal;
      // A goal of 0 cannot be divided by, so only the verdict is printed; a median of 1.5 against
      // a goal of 3 gives "0.50 (met)".
      toGoal = (goal > 0 ? Ratio(zol.median, goal) + " " : "") + (met ? "(met)" : "(not met)");
    }
    std::string goalText = r.goal_text.empty() ? "-" : r.goal_text;
    if (goal >= 0 && r.goal == Goal::kTimesBestOf) goalText += " = " + Number(goal, r.decimals);
    std::printf(" %s | %s | %s | %s |\n", refs.empty() ? "-" : refs.c_str(), Ratio(zol.median, best).c_str(),
                goalText.c_str(), toGoal.c_str());
  }
}

}  // namespace peers
