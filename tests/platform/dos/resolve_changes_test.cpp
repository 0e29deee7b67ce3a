// Look-ups that take short cuts (a drive root found again by two stats, a
// deep path opened in one call) must see what changed since the last one.
#include <functional>

#include "dos_fixture.h"

namespace platform::testing {
namespace {

TEST_P(DosKernelTest, ADeepDirectoryChangedBetweenTwoLookUpsIsSeen) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int chdir;                       // DosChangeDir("C:\A\B\C")
    std::set<std::string> listed;    // names of "C:\A\B\C\*.*", empty when the search fails
  };
  const std::vector<Case> cases = {
      {"unchanged", [] {}, 0, {"IN.TXT"}},
      {"renamed away",
       [this] { fs::rename(C("A/B/C"), C("A/B/E")); }, kDosErrPathNotFound, {}},
      {"replaced by a link out of the drive",
       [this] {
         fs::rename(C("A/B/C"), D("C"));
         fs::create_directory_symlink(D("C"), C("A/B/C"));
       },
       kDosErrPathNotFound, {}},
      {"a parent replaced by a link out of the drive",
       [this] {
         fs::rename(C("A"), D("A"));
         fs::create_directory_symlink(D("A"), C("A"));
       },
       kDosErrPathNotFound, {}},
      {"replaced by a link inside the drive",
       [this] {
         fs::rename(C("A/B/C"), C("A/B/REAL"));
         Write(C("A/B/REAL/MORE.TXT"), "y");
         fs::create_directory_symlink("REAL", C("A/B/C"));
       },
       0, {"IN.TXT", "MORE.TXT"}},
      {"replaced by a file",
       [this] {
         fs::remove_all(C("A/B/C"));
         Write(C("A/B/C"), "f");
       },
       kDosErrPathNotFound, {}},
      {"spelled in lower case on the host",
       [this] {
         fs::rename(C("A/B/C"), C("A/B/c"));
         fs::rename(C("A"), C("a"));
       },
       0, {"IN.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(C("A"));
    fs::remove_all(C("a"));
    fs::remove_all(D("A"));
    fs::remove_all(D("C"));
    fs::create_directories(C("A/B/C"));
    Write(C("A/B/C/IN.TXT"), "x");
    ASSERT_EQ(DosChangeDir("C:\\"), 0);
    ASSERT_EQ(DosChangeDir("C:\\A\\B\\C"), 0);
    ASSERT_EQ(NameSet("C:\\A\\B\\C\\*.*", 0), std::set<std::string>{"IN.TXT"});
    ASSERT_EQ(DosChangeDir("C:\\"), 0);
    c.change();
    EXPECT_EQ(DosChangeDir("C:\\A\\B\\C"), c.chdir);
    EXPECT_EQ(NameSet("C:\\A\\B\\C\\*.*", 0), c.listed);
    DosDta dta{};
    if (c.listed.empty()) {
      EXPECT_EQ(DosFindFirst("C:\\A\\B\\C\\*.*", 0x37, &dta), kDosErrPathNotFound);
    }
    ASSERT_EQ(DosChangeDir("C:\\"), 0);
  }
}

TEST_P(DosKernelTest, ADriveRootChangedBetweenTwoLookUpsIsSeen) {
  // The drive stands on a link, as a home directory often does.
  fs::create_directories(base_ + "/one/SUB");
  fs::create_directories(base_ + "/two");
  Write(base_ + "/one/ONE.TXT", "1");
  Write(base_ + "/two/TWO.TXT", "2");
  const std::string link = base_ + "/root";
  fs::create_directory_symlink(base_ + "/one", link);
  DriveConfigs drives{};
  drives[4].present = true;
  drives[4].host_root = link;
  ASSERT_EQ(DosInstallDrives(drives), 0);
  ASSERT_EQ(NameSet("E:\\*.TXT", 0), std::set<std::string>{"ONE.TXT"});

  // The link now leads elsewhere.
  fs::remove(link);
  fs::create_directory_symlink(base_ + "/two", link);
  EXPECT_EQ(NameSet("E:\\*.TXT", 0), std::set<std::string>{"TWO.TXT"});

  // The directory behind it is renamed and a new one takes its place.
  fs::rename(base_ + "/two", base_ + "/old");
  fs::create_directories(base_ + "/two");
  Write(base_ + "/two/NEW.TXT", "3");
  EXPECT_EQ(NameSet("E:\\*.TXT", 0), std::set<std::string>{"NEW.TXT"});

  // The real directory is renamed and a link keeps its old path: the root's
  // real path is the new one, so a link inside it that leads to a directory
  // inside it by an absolute path is still inside the drive.
  fs::remove(link);
  fs::create_directory_symlink(base_ + "/one", link);
  fs::create_directory_symlink(base_ + "/one/SUB", base_ + "/one/INNER");
  ASSERT_EQ(DosChangeDir("E:\\INNER"), 0);
  ASSERT_EQ(DosChangeDir("E:\\"), 0);
  fs::rename(base_ + "/one", base_ + "/moved");
  fs::create_directory_symlink(base_ + "/moved", base_ + "/one");
  fs::remove(base_ + "/moved/INNER");
  fs::create_directory_symlink(base_ + "/moved/SUB", base_ + "/moved/INNER");
  EXPECT_EQ(DosChangeDir("E:\\INNER"), 0);
  EXPECT_EQ(NameSet("E:\\*.TXT", 0), std::set<std::string>{"ONE.TXT"});

  // Gone: not ready, through the handler.
  fs::remove(link);
  DosDta dta{};
  EXPECT_NE(DosFindFirst("E:\\*.*", 0x37, &dta), 0);
}

}  // namespace
}  // namespace platform::testing
