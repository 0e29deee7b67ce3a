// ZOLLZH.EXE on a tree of real source files (the headers under /usr/include,
// 64 MiB by default, every base name made unique since entries are stored
// under base names): packing against gzip -6 of the same bytes, unpacking
// against lhasa extracting the same archive. Best of several runs each;
// the figures that matter are the ratios, measured in one run.
//   archiver_bench [--mb=N] [--runs=N] [--source=DIR]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Builds a temporary tree of copied source files, then times whole child processes over it:
// packing against gzip, unpacking against lhasa. main gathers the input three ways at once (tree,
// name list, one joined file), so both packers get the same contents. Best calls Spawn repeatedly
// and keeps the shortest time. The steps depend on order: the unpacking runs read the archive that
// the last packing run left behind, and the sizes are taken from the files before the temporary
// directory is removed.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// Runs one program to its end in dir and returns its exit status. -1 stands both for a program
// that could not be started and for one ended by a signal.
int Spawn(const std::vector<std::string>& argv, const std::string& dir, const std::string& out = "/dev/null") {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // File actions take effect in the order added, so a relative out would be opened inside dir.
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  // The pointers borrow from argv, which outlives the call; the list must end in a null pointer.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Seconds of the best of `runs`; `before` runs untimed ahead of each.
template <typename Before>
double Best(int runs, Before before, const std::vector<std::string>& argv, const std::string& dir,
            const std::string& out = "/dev/null") {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    before();
    // The time covers process start, the work and the wait for exit, but not before().
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = Spawn(argv, dir, out);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (rc != 0) {
      std::fprintf(stderr, "archiver_bench: %s failed (%d)\n", argv[0].c_str(), rc);
      std::exit(1);
    }
    best = std::min(best, s);
  }
  return best;
}

// The comparison is exact and case-sensitive; names without an extension, as C++ standard headers
// have, are left out.
bool SourceLike(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".h" || e == ".hpp" || e == ".hh" || e == ".tcc" || e == ".c" || e == ".cc" || e == ".cpp" ||
         e == ".inc" || e == ".def";
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t want = 64ull << 20;
  int runs = 3;
  std::string source = "/usr/include";
  for (int i = 1; i < argc; ++i) {
    // The shift turns MiB into bytes: --mb=16 gives 16777216.
    if (!std::strncmp(argv[i], "--mb=", 5)) want = std::strtoull(argv[i] + 5, nullptr, 10) << 20;
    else if (!std::strncmp(argv[i], "--runs=", 7)) runs = std::atoi(argv[i] + 7);
    else if (!std::strncmp(argv[i], "--source=", 9)) source = argv[i] + 9;
    else {
      std::fprintf(stderr, "usage: archiver_bench [--mb=N] [--runs=N] [--source=DIR]\n");
      return 2;
    }
  }
  const std::string zollzh = std::string(ZOL_PROGRAM_DIR) + "/ZOLLZH.EXE";
  char tmpl[] = "/tmp/zol-lzh-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string root = tmpl;

  // The tree, its list and the same bytes in one file.
  std::vector<fs::path> found;
  std::error_code ec;
  // is_regular_file follows links, so the separate is_symlink test is what keeps linked headers
  // out.
  for (auto it = fs::recursive_directory_iterator(source, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && SourceLike(it->path())) found.push_back(it->path());
  // The loop below takes files from the front until the size is reached, so sorting makes the
  // choice independent of directory order.
  std::sort(found.begin(), found.end());
  uint64_t total = 0;
  size_t files = 0;
  {
    // The block closes both streams, flushing them before any child process reads the files.
    std::ofstream list(root + "/list.txt"), all(root + "/all.bin", std::ios::binary);
    for (const fs::path& p : found) {
      if (total >= want) break;
      const fs::path rel = fs::relative(p, source);
      // The counter runs across all directories: if sys/types.h is the fifth file copied, it
      // becomes tree/sys/4_types.h.
      const fs::path dst = fs::path(root) / "tree" / rel.parent_path() / (std::to_string(files) + "_" + p.filename().string());
      fs::create_directories(dst.parent_path());
      // Skipping before anything is written keeps tree, list, all.bin and total in step.
      if (!fs::copy_file(p, dst, ec)) continue;
      std::ifstream in(p, std::ios::binary);
      all << in.rdbuf();
      list << dst.string() << "\n";
      total += fs::file_size(p);
      ++files;
    }
  }
  // Half the wanted size is enough to go on: at the default, 32 MiB.
  if (total < want / 2) {
    std::fprintf(stderr, "archiver_bench: only %llu bytes of source under %s\n", (unsigned long long)total,
                 source.c_str());
    return 1;
  }
  const std::string arc = root + "/arc.lzh";
  const std::string out_ours = root + "/x-ours", out_lhasa = root + "/x-lhasa";
  // The inner lambda holds its own copy of the path, as it runs after this call has returned.
  auto fresh = [](const std::string& d) {
    return [d] {
      fs::remove_all(d);
      fs::create_directories(d);
    };
  };

  // Removing the archive first makes each run pack from nothing instead of meeting the previous
  // result.
  const double pack = Best(runs, [&] { fs::remove(arc); }, {zollzh, "u", arc, "@" + root + "/list.txt"}, root);
  const double gzip = Best(runs, [] {}, {"gzip", "-6", "-c", root + "/all.bin"}, root, root + "/all.gz");
  const double x_ours = Best(runs, fresh(out_ours), {zollzh, "x", arc}, out_ours);
  double x_lhasa = 0;
  // Only a failed start or a signal gives -1, so any exit status counts as installed.
  const bool have_lhasa = Spawn({"lhasa", "--version"}, root) >= 0;
  if (have_lhasa) x_lhasa = Best(runs, fresh(out_lhasa), {"lhasa", "x", arc}, out_lhasa);

  const double mb = double(total) / (1 << 20);
  const double arc_size = double(fs::file_size(arc)), gz_size = double(fs::file_size(root + "/all.gz"));
  std::printf("source: %zu files, %.1f MiB from %s (best of %d)\n", files, mb, source.c_str(), runs);
  std::printf("pack    ZOLLZH u    %7.3f s  %6.1f MiB/s  size %5.1f%%\n", pack, mb / pack, 100 * arc_size / total);
  std::printf("        gzip -6     %7.3f s  %6.1f MiB/s  size %5.1f%%\n", gzip, mb / gzip, 100 * gz_size / total);
  // Below 1 favours ZOLLZH: 2 s against 4 s prints 0.50.
  std::printf("        ratio ours/gzip: time %.2f, size %.3f\n", pack / gzip, arc_size / gz_size);
  std::printf("unpack  ZOLLZH x    %7.3f s  %6.1f MiB/s\n", x_ours, mb / x_ours);
  if (have_lhasa) {
    std::printf("        lhasa x     %7.3f s  %6.1f MiB/s\n", x_lhasa, mb / x_lhasa);
    std::printf("        ratio ours/lhasa: time %.2f\n", x_ours / x_lhasa);
  } else {
    std::printf("        lhasa not installed: no reference\n");
  }
  fs::remove_all(root, ec);
  return 0;
}
