#include "process_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace e2e {
namespace {

struct Stat {
  char state = 0;
  int ppid = 0;
  int session = 0;
  uint64_t start_time = 0;
};

// /proc/PID/stat: "pid (comm) state ppid pgrp session ... starttime" (the
// 22nd field); comm may hold blanks and parentheses, so fields count from
// the last ')'.
bool ReadStat(int pid, Stat* st) {
  // Plain read(2): a process that ends meanwhile makes the read fail with
  // ESRCH, which a stream buffer would throw from inside a destructor.
  int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1024];
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  const std::string text(buf, size_t(n));
  size_t comm_end = text.rfind(')');
  if (comm_end == std::string::npos) return false;
  std::istringstream fields(text.substr(comm_end + 1));
  std::string skip;
  int pgrp = 0;
  if (!(fields >> st->state >> st->ppid >> pgrp >> st->session)) return false;
  for (int field = 7; field < 22; ++field) fields >> skip;
  return bool(fields >> st->start_time);
}

std::map<int, Stat> AllProcesses() {
  std::map<int, Stat> all;
  DIR* proc = opendir("/proc");
  if (!proc) return all;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    Stat st;
    if (pid > 0 && *end == '\0' && ReadStat(int(pid), &st)) all[int(pid)] = st;
  }
  closedir(proc);
  return all;
}

// This process and its ancestors: never to be signalled, whatever the
// parent links say.
std::set<int> Ourselves(const std::map<int, Stat>& all) {
  std::set<int> us;
  for (int pid = getpid(); pid > 1 && us.insert(pid).second;) {
    auto it = all.find(pid);
    if (it == all.end()) break;
    pid = it->second.ppid;
  }
  us.insert(1);
  return us;
}

bool Ended(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

}  // namespace

bool Running(const ProcessId& p) {
  Stat st;
  return ReadStat(p.pid, &st) && st.start_time == p.start_time && !Ended(st.state);
}

bool FindProcess(int pid, ProcessId* p) {
  Stat st;
  if (!ReadStat(pid, &st) || Ended(st.state)) return false;
  *p = {pid, st.start_time};
  return true;
}

std::vector<ProcessId> ProcessTree(const std::vector<int>& roots, const std::vector<int>& sessions) {
  const std::map<int, Stat> all = AllProcesses();
  const std::set<int> us = Ourselves(all);
  const std::set<int> session_ids(sessions.begin(), sessions.end());
  std::set<int> found;
  for (int r : roots)
    if (all.count(r)) found.insert(r);
  for (const auto& [pid, st] : all)
    if (session_ids.count(st.session)) found.insert(pid);
  // Children of what is found, until nothing new turns up.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, st] : all)
      if (!found.count(pid) && found.count(st.ppid)) grew = found.insert(pid).second || grew;
  }
  std::vector<ProcessId> tree;
  for (int pid : found)
    if (!us.count(pid) && !Ended(all.at(pid).state)) tree.push_back({pid, all.at(pid).start_time});
  return tree;
}

void EndProcesses(const std::vector<ProcessId>& processes, int grace_ms) {
  using Clock = std::chrono::steady_clock;
  auto running = [&] {
    std::vector<ProcessId> left;
    for (const ProcessId& p : processes)
      if (Running(p)) left.push_back(p);
    return left;
  };
  auto wait_gone = [&](int ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::vector<ProcessId> left = running();
    while (!left.empty() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      left = running();
    }
    return left;
  };
  for (const ProcessId& p : running()) {
    kill(p.pid, SIGTERM);
    kill(p.pid, SIGCONT);  // a stopped process would hold the TERM back
  }
  for (const ProcessId& p : wait_gone(grace_ms)) kill(p.pid, SIGKILL);
  wait_gone(1000);
}

}  // namespace e2e
