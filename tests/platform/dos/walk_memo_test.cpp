// A look-up in the directory the last one walked to takes that walk again
// instead of walking from the root: it must never show a name or open a file
// the walk itself would not (a directory renamed, removed or swapped for a
// link between two look-ups).
#include <chrono>
#include <functional>
#include <thread>

#include "dos_fixture.h"
#include "platform/dos/dos_long_names.h"

namespace platform::testing {
namespace {

constexpr char kLongDir[] = "Long Name Dir";

// The file's text through the DOS services, or "" when it does not open.
std::string ReadThrough(const std::string& path, int* err) {
  uint16_t h = 0;
  *err = DosOpen(path.c_str(), kOpenRead, &h);
  if (*err != 0) return {};
  char buf[64];
  uint16_t n = 0;
  EXPECT_EQ(DosRead(h, buf, sizeof buf, &n), 0);
  EXPECT_EQ(DosClose(h), 0);
  return std::string(buf, n);
}

TEST_P(DosKernelTest, AWalkKeptForTheNextLookUpNeverOutlivesAChange) {
  struct Case {
    const char* what;
    // Given the parent ("P1") and the directory ("P1/Long Name Dir") below C:'s root.
    std::function<void(const std::string&, const std::string&)> change;
    int err;               // of DosOpen and DosLongNames
    std::string text;      // read through the DOS path
  };
  const std::vector<Case> cases = {
      {"unchanged", [](auto&, auto&) {}, 0, "inside"},
      {"renamed away and another put in its place",
       [&](const std::string& parent, const std::string& dir) {
         fs::rename(C(dir), C(parent + "/OLD"));
         fs::create_directory(C(dir));
         Write(C(dir + "/F.TXT"), "new");
       },
       0, "new"},
      {"replaced by a link inside the drive",
       [&](const std::string& parent, const std::string& dir) {
         fs::rename(C(dir), C(parent + "/OLD"));
         fs::create_directory(C(parent + "/OTHER"));
         Write(C(parent + "/OTHER/F.TXT"), "other");
         fs::create_directory_symlink("OTHER", C(dir));
       },
       0, "other"},
      {"moved out of the drive",
       [&](auto&, const std::string& dir) { fs::rename(C(dir), D("MOVED")); }, kDosErrPathNotFound, ""},
      {"replaced by a link out of the drive",
       [&](auto&, const std::string& dir) {
         fs::rename(C(dir), D("MOVED"));
         fs::create_directory_symlink(D("MOVED"), C(dir));
       },
       kDosErrPathNotFound, ""},
      {"a parent replaced by a link out of the drive",
       [&](const std::string& parent, auto&) {
         fs::rename(C(parent), D(parent));
         fs::create_directory_symlink(D(parent), C(parent));
       },
       kDosErrPathNotFound, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // A parent of its own, so that no case meets the walk another one kept.
    const std::string parent = "P" + std::to_string(i);
    const std::string dir = parent + "/" + kLongDir;
    fs::remove_all(D("MOVED"));
    fs::create_directories(C(dir));
    Write(C(dir + "/F.TXT"), "inside");
    // The directories' times settled, so that the walk is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::vector<std::string> listed = Names("C:\\" + parent + "\\L*.*", kAttrDirectory);
    ASSERT_EQ(listed.size(), 1u);
    const std::string path = "C:\\" + parent + "\\" + listed[0] + "\\F.TXT";
    int err = 0;
    ASSERT_EQ(ReadThrough(path, &err), "inside");
    std::vector<std::string> names;
    ASSERT_EQ(DosLongNames(path.c_str(), &names), 0);
    ASSERT_EQ(names, (std::vector<std::string>{"", kLongDir, ""}));

    c.change(parent, dir);
    EXPECT_EQ(ReadThrough(path, &err), c.text);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(DosLongNames(path.c_str(), &names), c.err);
    if (c.err == 0) {
      EXPECT_EQ(names, (std::vector<std::string>{"", kLongDir, ""}));
    }
    // And again, with the walk kept after the change.
    EXPECT_EQ(ReadThrough(path, &err), c.text);
    EXPECT_EQ(err, c.err);
  }
}

TEST_F(DosTest, NothingOnARemovableDriveStaysOpenBetweenLookUps) {
  const std::string medium = base_ + "/medium";
  fs::create_directories(medium + "/SUB");
  Write(medium + "/SUB/F.TXT", "on the medium");
  DriveConfigs drives{};
  drives[0].present = true;
  drives[0].removable = true;
  drives[0].host_root = medium;
  ASSERT_EQ(DosInstallDrives(drives), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  for (int i = 0; i < 2; ++i) {
    int err = 0;
    EXPECT_EQ(ReadThrough("A:\\SUB\\F.TXT", &err), "on the medium");
    std::vector<std::string> names;
    EXPECT_EQ(DosLongNames("A:\\SUB\\F.TXT", &names), 0);
  }
  // Every descriptor of this process: none may keep the medium busy.
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(fd.path(), ec).string();
    EXPECT_NE(target.rfind(medium, 0), 0u) << target;
  }
}

}  // namespace
}  // namespace platform::testing
