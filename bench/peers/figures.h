// The figures of the side-by-side run and the markdown table they make: per
// program the median and range of its runs, Zolix's ratio to the best peer
// and to its goal.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace peers {

struct Stats {
  int n = 0;
  double median = -1, min = -1, max = -1;
};
Stats Summarise(std::vector<double> values);  // values < 0 (not measured) are left out

// What Zolix is held to on one row.
enum class Goal {
  kNone,
  kTimesBestOf,  // at most `factor` x the median of `against` (a program or a reference)
  kAtMost,       // at most `factor` (in the row's unit)
};

struct Row {
  std::string figure;
  std::string unit;
  std::map<std::string, std::vector<double>> values;  // program or reference name -> one value per run
  std::vector<std::string> references;                // names in `values` that are tools, not file managers
  Goal goal = Goal::kNone;
  double factor = 1;
  std::string against;                                // for kTimesBestOf
  std::string goal_text;                              // as the table shows it
  int decimals = 1;
};

// The table on stdout: Zolix, then the peers in `peers`, then a column of
// references. A program without values shows "-".
void PrintTable(const std::vector<Row>& rows, const std::vector<std::string>& peers);

}  // namespace peers
