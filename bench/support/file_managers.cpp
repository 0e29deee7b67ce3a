#include "file_managers.h"

#include <unistd.h>

#include <cstdlib>

#include "home_fixture.h"

namespace zolbench {

namespace fs = std::filesystem;

namespace {

std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    fs::path candidate = fs::path(p.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

}  // namespace

std::vector<FileManager> FileManagers(const std::string& zol, const std::vector<std::string>& peers,
                                      std::vector<std::string>* skipped) {
  std::vector<FileManager> all;
  // ESC opens the quit dialog, Y answers it. A lone ESC must stand alone
  // long enough not to be read as Alt+Y, hence the wait for the dialog.
  // RIGHT puts the cursor into the file pane (it starts in the tree).
  all.push_back({"zol", {zol}, "Exist",
                 {{"\x1b", "\x1b[27u\x1b[27;1:3u", "終了しますか"}, {"y", "\x1b[121u\x1b[121;1:3u", ""}},
                 {"\x1b[C"}});
  for (const std::string& name : peers) {
    const std::string path = Which(name);
    if (path.empty()) {
      skipped->push_back(name + ": not installed, skipped");
      continue;
    }
    if (name == "mc") all.push_back({"mc", {path, "-u"}, "", {{"\x1b[21~", "", ""}}, {}});  // no subshell, F10
    else if (name == "vifm")
      all.push_back({"vifm", {path}, "", {{":q", "", ":q"}, {"\r", "", ""}}, {},
                     {"config/vifm/vifminfo.json", "config/vifm/vifminfo"}});
    else if (name == "nnn") all.push_back({"nnn", {path}, "", {{"q", "", ""}}, {}});
    else skipped->push_back(name + ": no quit key known, skipped");
  }
  return all;
}

void Forget(const FileManager& fm, const fs::path& dir) {
  std::error_code ec;
  for (const std::string& f : fm.memory_files) fs::remove(dir / f, ec);
}

RunPlan FramePlan(const FileManager& fm, const fs::path& dir, Answering answering, int quiet_ms, int settle_ms) {
  RunPlan plan;
  plan.argv = fm.argv;
  plan.env = Environment(dir);
  plan.cwd = (dir / "home" / "files").string();
  plan.answering = answering;
  plan.quiet_ms = quiet_ms;
  plan.settle_ms = settle_ms;
  plan.quit = fm.quit;
  const std::string status = fm.status_text;
  plan.complete = [status](const VtScreen& s) {
    return FileRows(s) >= kFileRowsNeeded && (status.empty() || s.Text().find(status) != std::string::npos);
  };
  return plan;
}

}  // namespace zolbench
