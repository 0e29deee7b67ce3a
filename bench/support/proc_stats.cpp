/*
 * Reads every figure afresh from the text files under /proc and keeps nothing between calls. The
 * tree queries build a map from parent to children in one pass over the process directories, then
 * walk it with an explicit stack, so the answer is a snapshot that processes starting or ending
 * meanwhile can make stale.
 */
#include "proc_stats.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zolbench {

namespace fs = std::filesystem;

namespace {

bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The number after `key` at the start of a line of a /proc text, -1 when none.
long long Field(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // rfind at position 0 matches only at the start of the line. atoll skips the blanks after the
    // key and stops at the unit, so "Pss:   120 kB" gives 120.
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
  }
  return -1;
}

std::map<int, std::vector<int>> ChildrenOfAll(std::map<int, std::string>* names) {
  std::map<int, std::vector<int>> children;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string n = e.path().filename();
    if (!IsNumber(n)) continue;
    const int pid = std::atoi(n.c_str());
    // A process that ended since the listing has no readable stat and is left out.
    if (auto st = ReadStat(pid)) {
      children[st->ppid].push_back(pid);
      if (names) (*names)[pid] = st->comm;
    }
  }
  return children;
}

}  // namespace

std::optional<ProcStat> ReadStat(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The name between the parentheses may itself hold blanks and parentheses, so it ends at the
  // last ')' of the line. The words after it begin with field 3, which makes f[i] field i + 3.
  size_t open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcStat st;
  st.comm = line.substr(open + 1, close - open - 1);
  std::istringstream rest(line.substr(close + 2));
  std::vector<std::string> f;
  for (std::string w; rest >> w;) f.push_back(w);
  if (f.size() < 13) return std::nullopt;
  st.ppid = std::atoi(f[1].c_str());                                    // field 4
  st.cpuTicks = std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());  // fields 14, 15
  return st;
}

long long VoluntarySwitches(int pid) {
  return Field("/proc/" + std::to_string(pid) + "/status", "voluntary_ctxt_switches:");
}

int FindDescendant(int root, const std::string& comm) {
  std::map<int, std::string> names;
  std::map<int, std::vector<int>> children = ChildrenOfAll(&names);
  std::vector<int> todo{root};
  while (!todo.empty()) {
    int pid = todo.back();
    todo.pop_back();
    // The root is tested too. When several processes bear the name, the first one the stack yields
    // is returned, not necessarily the nearest.
    if (names[pid] == comm) return pid;
    for (int c : children[pid]) todo.push_back(c);
  }
  return 0;
}

std::vector<int> ProcessTree(int root) {
  std::map<int, std::vector<int>> children = ChildrenOfAll(nullptr);
  std::vector<int> all, todo{root};
  while (!todo.empty()) {
    int pid = todo.back();
    todo.pop_back();
    all.push_back(pid);
    for (int c : children[pid]) todo.push_back(c);
  }
  return all;
}

Memory ReadMemory(int pid) {
  const fs::path rollup = "/proc/" + std::to_string(pid) + "/smaps_rollup";
  return {Field(rollup, "Pss:"), Field(rollup, "Rss:")};
}

Activity ReadActivity(const std::vector<int>& pids) {
  Activity a;
  for (int pid : pids) {
    std::error_code ec;
    fs::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", ec);
    if (ec) {
      a.ok = false;
      continue;
    }
    for (const auto& t : tasks) {
      std::ifstream sched(t.path() / "schedstat");
      long long ns = -1;
      const long long woke = Field(t.path() / "status", "voluntary_ctxt_switches:");
      // A thread that ends between the listing and the reading clears ok and adds nothing; the
      // others are still summed, so the totals are partial whenever ok is false.
      if (!(sched >> ns) || woke < 0) {
        a.ok = false;
        continue;
      }
      a.cpuNs += ns;
      a.wakeups += woke;
    }
  }
  return a;
}

}  // namespace zolbench
