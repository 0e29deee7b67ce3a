/*
 * Builds a temporary tree holding a copy of the launcher, the fixture in the place of ZOLMAIN.EXE
 * and the argdump recorder, and runs the launcher there as a child process. SetUp fixes the paths
 * that the other methods share, so it has to run first. A test writes its step files, then Launch
 * forks through Start and collects the status and output through Wait. What happened inside is
 * read back from files the children left behind: Runs and Record look in fx_, Dumps in
 * argdump_out_, EmsHandleFiles in emm_.
 */
#include "launcher_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace launcher_test {

// Death by a signal gives -1, which no real exit status (0 to 255) can equal.
int Finished::ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so tests see a missing output as no
  // output.
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

void LauncherWorld::SetUp() {
  // A writable array, because mkdtemp replaces the X's in place.
  char templ[] = "/tmp/zol-launcher-test-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  root_ = templ;
  prog_ = root_ + "/prog";
  fx_ = root_ + "/fx";
  drive_ = root_ + "/drive";
  emm_ = root_ + "/emm";
  xdg_ = root_ + "/xdg";
  bin_ = root_ + "/bin";
  // emm_ is not created here, only named; EmsHandleFiles takes a missing directory as no handles.
  for (const std::string& d : {prog_, fx_, drive_, xdg_, bin_}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;
  // The same recorder as a host program on PATH ("argdump") and as a program
  // of the machine in the program directory ("ARGDUMP").
  ASSERT_EQ(symlink(ARGDUMP_EXE, (bin_ + "/argdump").c_str()), 0);
  zol_exe_ = prog_ + "/ZOL.EXE";
  // A copy, since PatchSettings rewrites this file and would write through a link into the built
  // launcher.
  std::filesystem::copy_file(ZOL_EXE, zol_exe_);
  ASSERT_EQ(symlink(FIXTURE_EXE, (prog_ + "/ZOLMAIN.EXE").c_str()), 0);
  argdump_ = prog_ + "/ARGDUMP.EXE";
  // A copy: the DOS layer does not follow a link out of the drive's root.
  std::filesystem::copy_file(ARGDUMP_EXE, argdump_);
  argdump_out_ = root_ + "/argdump.out";
  out_path_ = root_ + "/stdout";
  err_path_ = root_ + "/stderr";
}

void LauncherWorld::TearDown() {
  // The error_code form keeps a failed removal from throwing out of TearDown.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void LauncherWorld::Step(int n, const std::string& text) { WriteFile(fx_ + "/step-" + std::to_string(n) + ".txt", text); }

void LauncherWorld::PatchSettings(uint16_t emm_pages, uint16_t text_backup, uint16_t beep) {
  std::string image = ReadFile(zol_exe_);
  // The explicit length keeps the final NUL in the search string; a plain literal would end before
  // it.
  size_t at = image.find(std::string("zol98\0", 6));
  ASSERT_NE(at, std::string::npos);
  uint16_t words[3] = {emm_pages, text_backup, beep};
  for (int i = 0; i < 3; ++i) {
    // Low byte first: 0x1234 is stored as 34, then 12. The three words start 128 bytes after the
    // start of the marker.
    image[at + 128 + 2 * i] = char(words[i] & 0xFF);
    image[at + 129 + 2 * i] = char(words[i] >> 8);
  }
  WriteFile(zol_exe_, image);
  chmod(zol_exe_.c_str(), 0755);
}

std::vector<std::string> LauncherWorld::Environment(const std::map<std::string, std::string>& extra) const {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    // Splits at the first '=', so "A=b=c" keeps "b=c" as its value.
    size_t eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Settings inherited from the caller's shell would change the results, so they go before the
  // fixed values are set. The extra entries come last and can override both.
  for (const char* drop : {"ZOL", "ZOL_LASTDIR", "ZOL_MACHINE_FD", "ZOL_DRIVES", "FIXTURE_RUNS", "FIXTURE_QUIET",
                           "FIXTURE_TIMES", "VISUAL", "EDITOR"})
    env.erase(drop);
  env["FIXTURE_DIR"] = fx_;
  env["ZOL_EMM_DIR"] = emm_;
  env["XDG_RUNTIME_DIR"] = xdg_;
  env["ZOL_DRIVES"] = "C=" + drive_;
  env["ARGDUMP_OUT"] = argdump_out_;
  env["PATH"] = bin_ + ":/usr/bin:/bin";
  for (const auto& [k, v] : extra) {
    // This marker removes a variable, which an empty value could not express: that would still
    // define it.
    if (v == "\x01unset")
      env.erase(k);
    else
      env[k] = v;
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

int LauncherWorld::Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         bool own_group) {
  std::vector<std::string> argv = {zol_exe_};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envv = Environment(env);
  pid_t pid = fork();
  if (pid == 0) {
    // In a group of its own, the launcher can be signalled as a group without reaching the test
    // process.
    if (own_group) setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(drive_.c_str()) != 0) _exit(126);
    // These only borrow the characters of argv and envv, which must stay unchanged until execve.
    std::vector<char*> a, e;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const std::string& s : envv) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    execve(a[0], a.data(), e.data());
    // Reached only if execve failed; _exit keeps the forked copy from running the test program's
    // exit handlers.
    _exit(127);
  }
  return pid;
}

Finished LauncherWorld::Wait(int pid) {
  Finished f;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // With WNOHANG, 0 means the child is still running. After a timeout the second, blocking waitpid
  // reaps the killed child, and ExitCode then gives -1.
  while (waitpid(pid, &f.status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &f.status, 0);
      ADD_FAILURE() << "the launcher did not end within 30 s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Start truncates both files, so they hold the output of this launch alone.
  f.out = ReadFile(out_path_);
  f.err = ReadFile(err_path_);
  return f;
}

Finished LauncherWorld::Launch(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  return Wait(Start(args, env));
}

int LauncherWorld::Runs() const {
  int n = 0;
  // Without a count file the read fails and n stays 0.
  std::ifstream(fx_ + "/count") >> n;
  return n;
}

std::map<std::string, std::string> LauncherWorld::Record(int n) const {
  std::map<std::string, std::string> rec;
  std::ifstream f(fx_ + "/run-" + std::to_string(n) + ".txt");
  std::string line;
  while (std::getline(f, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) rec[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return rec;
}

std::vector<std::vector<std::string>> LauncherWorld::Dumps() const {
  std::string all = ReadFile(argdump_out_);
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < all.size()) {
    size_t nul = all.find('\0', at);
    // A last field without its NUL is an incomplete record and is dropped.
    if (nul == std::string::npos) break;
    fields.push_back(all.substr(at, nul - at));
    at = nul + 1;
  }
  std::vector<std::vector<std::string>> dumps;
  for (size_t i = 0; i + 2 < fields.size();) {
    // Moves on field by field until the next record header.
    if (fields[i] != "ARGDUMP") {
      ++i;
      continue;
    }
    int argc = std::atoi(fields[i + 2].c_str());
    std::vector<std::string> d = {fields[i + 1]};
    for (int k = 0; k < argc && i + 3 + k < fields.size(); ++k) d.push_back(fields[i + 3 + k]);
    dumps.push_back(d);
    // Three header fields plus the arguments: "ARGDUMP", "/d", "2", "argdump", "hi" gives {"/d",
    // "argdump", "hi"} and moves i by 5.
    i += 3 + size_t(argc);
  }
  return dumps;
}

std::vector<std::string> LauncherWorld::EmsHandleFiles() const {
  std::vector<std::string> names;
  if (DIR* d = opendir(emm_.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      // Asks for more than the six characters of the suffix, so a file named just ".pages" does
      // not count.
      if (n.size() > 6 && n.compare(n.size() - 6, 6, ".pages") == 0) names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

}  // namespace launcher_test
