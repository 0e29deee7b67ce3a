// Drives over real temporary directories for the tests of the DOS services.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/beneath.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_attr.h"
#include "platform/memory/machine_state.h"
#include "platform/sjis/sjis.h"
#include "../../support/file_bytes.h"

namespace platform::testing {

namespace fs = std::filesystem;

// The machine is made once per test program; every test installs its own drives.
inline void EnsureMachine() {
  static bool made = [] { return MachineCreate() == 0; }();
  ASSERT_TRUE(made);
}

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureMachine();
    char tmpl[] = "/tmp/zol-dos-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    fs::create_directories(base_ + "/c");
    fs::create_directories(base_ + "/d");
    fs::create_directories(base_ + "/cache");
    setenv("XDG_CACHE_HOME", (base_ + "/cache").c_str(), 1);
    DriveConfigs drives{};
    drives[2].present = true;
    drives[2].host_root = base_ + "/c";
    drives[3].present = true;
    drives[3].host_root = base_ + "/d";
    ASSERT_EQ(DosInstallDrives(drives), 0);
    ASSERT_EQ(DosSetCurrentDrive(2), 0);
    DosSetVector(0x24, nullptr);
  }
  void TearDown() override {
    DosResetProcess();
    DosSetVector(0x24, nullptr);
    std::error_code ec;
    for (auto& p : fs::recursive_directory_iterator(base_, fs::directory_options::skip_permission_denied, ec))
      if (!p.is_symlink()) chmod(p.path().c_str(), p.is_directory() ? 0755 : 0644);
    fs::remove_all(base_, ec);
  }

  std::string C(const std::string& rel = "") const { return base_ + "/c" + (rel.empty() ? "" : "/" + rel); }
  std::string D(const std::string& rel = "") const { return base_ + "/d" + (rel.empty() ? "" : "/" + rel); }

  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    return zol::test::ReadFileBytes(path);
  }
  // D000, D111 and D444 in C:'s root, each holding F.TXT, with the modes
  // their names say (and the drives' parent open to a user without root).
  void MakeDirsOfModes() {
    for (const auto& [d, mode] : {std::pair{"D000", 0000}, {"D111", 0111}, {"D444", 0444}}) {
      fs::create_directories(C(d));
      Write(C(std::string(d) + "/F.TXT"), "x");
      chmod(C(d).c_str(), mode_t(mode));
    }
    chmod(base_.c_str(), 0755);
  }
  static void SetDosAttrib(const std::string& path, const char* value) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value, strlen(value), 0), 0);
  }

  // Every name that 4Eh/4Fh report for pattern/mask, in order.
  static std::vector<std::string> Names(const std::string& pattern, uint8_t mask) {
    std::vector<std::string> out;
    DosDta dta{};
    for (int r = DosFindFirst(pattern.c_str(), mask, &dta); r == 0; r = DosFindNext(&dta)) out.push_back(dta.name);
    return out;
  }
  static std::set<std::string> NameSet(const std::string& pattern, uint8_t mask) {
    auto v = Names(pattern, mask);
    return {v.begin(), v.end()};
  }
  // The DTA of the single entry `path` (mask 37h).
  static DosDta Entry(const std::string& path, uint8_t mask = 0x37) {
    DosDta dta{};
    EXPECT_EQ(DosFindFirst(path.c_str(), mask, &dta), 0) << path;
    return dta;
  }

  std::string base_;
};

// Tests of walks through links and of attributes run twice: with the
// kernel's openat2 and getxattrat, and with what older kernels leave (the
// layer's own walk, attributes through /proc).
class DosKernelTest : public DosTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    dosimpl::SetKernelResolves(GetParam());
    dosimpl::SetKernelXattrAt(GetParam());
  }
  void TearDown() override {
    dosimpl::SetKernelResolves(true);
    dosimpl::SetKernelXattrAt(true);
    DosTest::TearDown();
  }
};

// An hour old, so that what the layer remembers of the directory is kept.
inline void AgeDirectory(const std::string& dir) {
  struct timespec ts[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), ts, 0), 0);
}

// Shift-JIS text from UTF-8, for readable test tables.
inline std::string S(const char* utf8) {
  std::string s;
  Utf8ToSjis(utf8, &s);
  return s;
}

}  // namespace platform::testing
