// DOS paths as programs and users write them (Shift-JIS, trail bytes 5Ch,
// '/', '.', '..', drive letters, wildcards), parsed and then used read-only
// on two small drives over a temporary directory. Properties: a parsed path
// is made of canonical 8.3 components that parse back to themselves; a path
// that parses without wildcards parses the same with them allowed; nothing a
// path names on the host lies outside the directory the drives are made of;
// the DOS path of an entry found leads back to it.
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/path_resolve.h"
#include "platform/memory/machine_state.h"

namespace {

namespace fs = std::filesystem;
using platform::dosimpl::DosPathParts;

std::string g_base;  // holds the drives c/ and d/ and the cache of work files

void RemoveBase() {
  std::error_code ec;
  fs::remove_all(g_base, ec);
}

void MakeMachine() {
  FUZZ_CHECK(platform::MachineCreate() == 0);
  char tmpl[] = "/tmp/zol-fuzz-dos-XXXXXX";
  FUZZ_CHECK(mkdtemp(tmpl) != nullptr);
  char real[PATH_MAX];
  FUZZ_CHECK(realpath(tmpl, real) != nullptr);
  g_base = real;
  std::atexit(RemoveBase);
  const fs::path c = g_base + "/c";
  fs::create_directories(c / "SRC" / "SUB");
  fs::create_directories(c / "\xe8\xa1\xa8\xe7\xa4\xba");  // 95h 5Ch 8Eh A6h in Shift-JIS
  fs::create_directories(c / "Long directory name");
  fs::create_directories(g_base + "/d");
  fs::create_directories(g_base + "/cache");
  FILE* f = std::fopen((c / "README.TXT").c_str(), "w");
  FUZZ_CHECK(f != nullptr);
  std::fclose(f);
  fs::create_directory_symlink("/", c / "OUT");
  setenv("XDG_CACHE_HOME", (g_base + "/cache").c_str(), 1);
  platform::DriveConfigs drives{};
  drives[2].present = true;
  drives[2].host_root = c.string();
  drives[3].present = true;
  drives[3].host_root = g_base + "/d";
  FUZZ_CHECK(platform::DosInstallDrives(drives) == 0);
  FUZZ_CHECK(platform::DosSetCurrentDrive(2) == 0);
}

// Every input starts from the same current directories.
void Reset() {
  FUZZ_CHECK(platform::DosSetCurrentDrive(2) == 0);
  FUZZ_CHECK(platform::DosChangeDir("C:\\SRC") == 0);
  FUZZ_CHECK(platform::DosChangeDir("D:\\") == 0);
}

bool SameParts(const DosPathParts& a, const DosPathParts& b) {
  return a.drive == b.drive && a.comps == b.comps && a.names_entry == b.names_entry;
}

void CheckParts(const DosPathParts& p, bool wild) {
  FUZZ_CHECK(p.drive >= 0 && p.drive < 26);
  FUZZ_CHECK(p.comps.size() == p.given.size());
  FUZZ_CHECK(!p.names_entry || !p.comps.empty());
  for (size_t i = 0; i < p.comps.size(); ++i) {
    const bool last = i + 1 == p.comps.size();
    std::string canon;
    FUZZ_CHECK(platform::dosimpl::CanonicalComponent(p.comps[i], wild && last, &canon));
    FUZZ_CHECK(canon == p.comps[i]);
    FUZZ_CHECK(platform::dosimpl::UpperSjis(p.given[i]) == p.comps[i]);
    FUZZ_CHECK(!platform::dosimpl::HasWildcards(p.comps[i]) || (wild && last));
  }
  // The components written out as an absolute path are the same path.
  std::string again = std::string(1, char('A' + p.drive)) + ":";
  for (const std::string& c : p.comps) again += "\\" + c;
  if (p.comps.empty()) again += "\\";
  DosPathParts q;
  FUZZ_CHECK(platform::dosimpl::ParseDosPath(again, wild, &q) == 0);
  FUZZ_CHECK(q.drive == p.drive && q.comps == p.comps);
}

// A host path the layer hands out, or its directory when it does not exist
// yet, really lies inside the drives' directory.
void CheckInside(const std::string& host) {
  FUZZ_CHECK(host.compare(0, g_base.size() + 1, g_base + "/") == 0);
  std::error_code ec;
  const fs::path dir = fs::symlink_status(host, ec).type() == fs::file_type::not_found
                           ? fs::path(host).parent_path()
                           : fs::path(host);
  char real[PATH_MAX];
  if (fs::is_symlink(dir, ec) || realpath(dir.c_str(), real) == nullptr) return;  // links are for the walk to judge
  FUZZ_CHECK(std::strncmp(real, g_base.c_str(), g_base.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = (MakeMachine(), true);
  (void)made;
  Reset();
  const std::string_view path(reinterpret_cast<const char*>(data), size);

  DosPathParts strict, wild;
  const int r_strict = platform::dosimpl::ParseDosPath(path, false, &strict);
  const int r_wild = platform::dosimpl::ParseDosPath(path, true, &wild);
  if (r_strict == 0) {
    CheckParts(strict, false);
    FUZZ_CHECK(r_wild == 0 && SameParts(strict, wild));
  }
  if (r_wild == 0) CheckParts(wild, true);

  // The services take NUL-terminated paths.
  const std::string c_path(path.substr(0, path.find('\0')));
  std::string host;
  if (platform::DosToHostPath(c_path, &host) == 0) {
    CheckInside(host);
    // An existing entry has a DOS path of its own that leads back to it
    // (unless that path would be too long for MS-DOS).
    std::error_code ec;
    std::string dos, back;
    if (fs::exists(fs::symlink_status(host, ec)) && platform::HostToDosPath(host, &dos) == 0) {
      FUZZ_CHECK(platform::DosToHostPath(dos, &back) == 0);
      FUZZ_CHECK(fs::equivalent(back, host, ec) || back == host);
    }
  }
  uint8_t attr = 0;
  platform::DosGetAttributes(c_path.c_str(), &attr);
  platform::DosDta dta{};
  int found = 0;
  for (int r = platform::DosFindFirst(c_path.c_str(), 0x37, &dta); r == 0 && found < 64;
       r = platform::DosFindNext(&dta), ++found)
    FUZZ_CHECK(memchr(dta.name, 0, sizeof dta.name) != nullptr);
  if (platform::DosChangeDir(c_path.c_str()) == 0) {
    char cwd[64];
    for (int drive = 3; drive <= 4; ++drive) {
      FUZZ_CHECK(platform::DosGetCurrentDir(drive, cwd) == 0);
      FUZZ_CHECK(memchr(cwd, 0, sizeof cwd) != nullptr);
      FUZZ_CHECK(platform::DosToHostPath(std::string(1, char('A' + drive - 1)) + ":\\" + cwd, &host) == 0);
      CheckInside(host);
    }
  }
  return 0;
}
