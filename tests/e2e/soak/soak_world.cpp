/*
 * Builds the throwaway tree a soak run works in and tells what became of it. The constructor puts
 * a fixture and a sentinel side by side under one temporary base, and MakeFile records the unique
 * text of each file it writes. Environment() points the program's drives, home and PATH into the
 * fixture. ContentsNow() then collects the small texts still found there, to be held against the
 * recorded ones, and Reports() gathers the sanitizer logs. Snapshot() and Differences() compare a
 * tree with its earlier self, and the destructor removes the base unless told to keep it.
 */
#include "soak_world.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace soak {
namespace {

// Files this small are the fixture's own (or copies of them); a size cap
// keeps the per-key look-up cheap however much the run copies.
constexpr std::uintmax_t kContentBytesMax = 256;

// A file that cannot be opened reads as "", just like an empty one.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string StateOf(const fs::path& p) {
  // lstat describes a link itself, not its target, so a link that is replaced or redirected shows
  // up as a change.
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "gone";
  std::ostringstream out;
  out << std::oct << st.st_mode << std::dec << " " << st.st_size << " " << st.st_mtim.tv_sec << "."
      << st.st_mtim.tv_nsec;
  // std::hash is only sure to repeat within one run of a program, so these states may be compared
  // in memory but not stored for a later run.
  if (S_ISREG(st.st_mode)) out << " " << std::hash<std::string>{}(Slurp(p));
  if (S_ISLNK(st.st_mode)) out << " -> " << fs::read_symlink(p).string();
  return out.str();
}

}  // namespace

TreeState Snapshot(const fs::path& root) {
  TreeState state;
  // The iterator yields only what lies below the root, so the root's own state is added by hand.
  state[root.string()] = StateOf(root);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    state[it->path().string()] = StateOf(it->path());
  }
  return state;
}

std::vector<std::string> Differences(const TreeState& before, const TreeState& after) {
  std::vector<std::string> out;
  // Takes two passes: this one finds what vanished or changed, the second what is new. A file
  // renamed from A to B is reported twice, as "A: removed" and "B: appeared".
  for (const auto& [path, was] : before) {
    auto now = after.find(path);
    if (now == after.end()) out.push_back(path + ": removed");
    else if (now->second != was) out.push_back(path + ": " + was + " -> " + now->second);
  }
  for (const auto& [path, now] : after)
    if (!before.count(path)) out.push_back(path + ": appeared");
  return out;
}

World::World(const std::string& name, const fs::path& program_dir) {
  std::string tmpl = "/tmp/" + name + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  base_ = tmpl;
  fixture_ = base_ / "fixture";
  sentinel_ = base_ / "sentinel";
  for (const char* d : {"home", "run", "cache", "config", "data", "state", "emm", "tmp", "bin"})
    fs::create_directories(fixture_ / d);
  fs::permissions(fixture_ / "run", fs::perms::owner_all);
  // The run works on a copy, which is also drive Z, so keys that change files there leave the
  // built program alone.
  fs::copy(program_dir, fixture_ / "prog", fs::copy_options::recursive);

  // The no-op programs: every name a hand-over or a typed line may look for.
  const fs::path noop = fixture_ / "bin" / "noop";
  std::ofstream(noop) << "#!/bin/sh\nexit 0\n";
  fs::permissions(noop, fs::perms::owner_all);
  // The link target is relative, so it resolves inside bin. As PATH holds only that directory, a
  // typed "rm" finds the no-op.
  for (const char* n : {"edit", "vi", "vim", "nano", "less", "more", "cat", "sh", "bash", "lha", "type", "command",
                        "ls", "rm", "cp", "mv", "touch", "echo"})
    fs::create_symlink("noop", fixture_ / "bin" / n);

  // The sentinel: what lies beside the fixture, reachable by name from it
  // only through links that leave a drive.
  for (const char* f : {"KEEP.TXT", "SUB/KEEP2.TXT", "SUB/DEEP/KEEP3.DOC"}) {
    fs::create_directories((sentinel_ / f).parent_path());
    std::ofstream(sentinel_ / f) << "sentinel " << f << "\n";
  }

  for (char l = 'a'; l <= 'y'; ++l) fs::create_directories(fixture_ / "drives" / std::string(1, l));
  const fs::path c = fixture_ / "drives" / "c";
  for (const char* f : {"README.TXT", "MEMO.TXT", "NOEXT", "A$B.TXT", "two words.txt", "\xe8\xa1\xa8.DOC",
                        "DOCS/ONE.DOC", "DOCS/TWO.DOC", "DOCS/OLD/THREE.DOC", "SRC/MAIN.C", "SRC/UTIL.C",
                        "SRC/INC/UTIL.H", "EMPTY/.keep", "\xe3\x82\xbd/X.TXT", "Long Directory/file one.txt"})
    MakeFile(c / f);
  for (const char* f : {"ROOT.TXT", "B1/B2/B3/DEEP.TXT", "B1/SIDE.TXT"}) MakeFile(fixture_ / "drives" / "b" / f);
  for (const char* f : {"D1.TXT", "DIR/D2.TXT", "DIR/D3.TXT"}) MakeFile(fixture_ / "drives" / "d" / f);
  for (const char* f : {"X1.TXT", "XSUB/X2.TXT"}) MakeFile(fixture_ / "drives" / "x" / f);
  for (const char* f : {"R1.TXT"}) MakeFile(fixture_ / "drives" / "r" / f);
  for (const char* f : {"notes.txt", ".profile", "work/W1.TXT"}) MakeFile(fixture_ / "home" / f);
  // b, c and d lie before this range, and r and x have files of their own already. The files share
  // a name but not their text, which MakeFile numbers.
  for (char l = 'e'; l <= 'y'; ++l)
    if (l != 'r' && l != 'x') MakeFile(fixture_ / "drives" / std::string(1, l) / "FILE.TXT");
  // Links that leave the drive, to the sentinel: shown, never followed.
  fs::create_directory_symlink(sentinel_, c / "OUT");
  fs::create_symlink(sentinel_ / "KEEP.TXT", c / "OUTFILE.TXT");
  // A relative target resolves beside the link, so this one stays inside the drive.
  fs::create_directory_symlink("DOCS", c / "INLINK");
}

World::~World() {
  std::error_code ec;
  if (const char* keep = std::getenv("ZOL_SOAK_KEEP"); keep && *keep) {
    std::fprintf(stderr, "soak: the fixture stays in %s\n", base_.c_str());
    return;
  }
  // Rights are restored from the top down: a directory is yielded before it is entered, so the
  // loop can open it next. Links are passed over because setting permissions follows them to their
  // target.
  fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add, ec);
  // Whatever the run made read-only is still removed.
  for (auto it = fs::recursive_directory_iterator(base_, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(base_, ec);
}

void World::MakeFile(const fs::path& p) {
  fs::create_directories(p.parent_path());
  // The number keeps texts apart even for equal names, as in "zol soak file 7 FILE.TXT". The text
  // must stay within kContentBytesMax, or ContentsNow() would pass over it and the file would seem
  // lost.
  const std::string content = "zol soak file " + std::to_string(next_++) + " " + p.filename().string() + "\n";
  std::ofstream(p, std::ios::binary) << content;
  contents_.insert(content);
}

std::string World::DriveText() const {
  std::string text;
  for (char l = 'A'; l <= 'Z'; ++l) {
    // Drive letters are upper case, their directories lower case: C becomes
    // "C=<fixture>/drives/c;" and R "R=<fixture>/drives/r,removable,label=SOAK;".
    const std::string lower(1, char(l - 'A' + 'a'));
    if (l == 'A') text += "A=" + (fixture_ / "home").string();
    else if (l == 'S') text += "S=subst:C:\\DOCS";
    else if (l == 'Z') text += "Z=" + (fixture_ / "prog").string();
    else text += std::string(1, l) + "=" + (fixture_ / "drives" / lower).string();
    if (l == 'R') text += ",removable,label=SOAK";
    if (l == 'X') text += ",readonly";
    text += ';';
  }
  return text;
}

std::vector<std::string> World::Environment(const std::string& marker) const {
  const std::string f = fixture_.string();
  // The sanitizers append a dot and the process number to log_path, which gives names such as
  // "asan.1234" in tmp. Reports() looks for just these prefixes there, so the two must change
  // together.
  const std::string reports = "log_path=" + f + "/tmp/";
  return {"ZOL_DRIVES=" + DriveText(),
          "HOME=" + f + "/home",
          "XDG_RUNTIME_DIR=" + f + "/run",
          "XDG_CACHE_HOME=" + f + "/cache",
          "XDG_CONFIG_HOME=" + f + "/config",
          "XDG_DATA_HOME=" + f + "/data",
          "XDG_STATE_HOME=" + f + "/state",
          "ZOL_EMM_DIR=" + f + "/emm",
          "TMPDIR=" + f + "/tmp",
          "PATH=" + f + "/bin",
          "EDITOR=" + f + "/bin/noop",
          "VISUAL=" + f + "/bin/noop",
          "SHELL=" + f + "/bin/noop",
          "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:" + reports + "asan",
          "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:" + reports + "ubsan",
          "ZOL_SOAK_MARKER=" + marker};
}

std::vector<std::string> World::Reports() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fixture_ / "tmp", ec)) {
    const std::string n = e.path().filename().string();
    // Chosen by name, since TMPDIR is the same directory and the program's temporary files may lie
    // beside the reports.
    if (n.rfind("asan.", 0) == 0 || n.rfind("ubsan.", 0) == 0) out.push_back(Slurp(e.path()));
  }
  return out;
}

std::set<std::string> World::ContentsNow() const {
  std::set<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(fixture_, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // The file test below follows links, so without this a link to the sentinel would count its
    // text as the fixture's.
    if (it->is_symlink(ec)) continue;
    // A file that vanishes during the walk is harmless: file_size then returns the largest value,
    // which is over the cap. In the set a file and its copy count once, so a text is missing only
    // when its last copy is gone.
    if (it->is_regular_file(ec) && it->file_size(ec) <= kContentBytesMax) found.insert(Slurp(it->path()));
  }
  return found;
}

}  // namespace soak
