// Work files (the tree file, the list file) against links planted at their
// names and directories that others could write.
#include <pwd.h>

#include <functional>

#include "dos_fixture.h"

namespace platform::testing {
namespace {

// Creates work files through the DOS services, then looks at the host file system directly to see
// where the bytes went. The tests plant a link at the host name of a work file, or spoil the owner
// or mode of a directory above it, and expect either a clean replacement or an access-denied
// result, with the link's target untouched in both cases. The last test checks which home the
// cache path is built from when the environment names none.
class WorkFiles : public DosTest {
 protected:
  // Creates `dos` and writes `text` through the services; the create's result.
  static int WriteWorkFile(const char* dos, const std::string& text) {
    uint16_t h = 0, n = 0;
    int r = DosCreate(dos, 0, &h);
    // A refused create returns its DOS error before anything is written, so callers can compare
    // the code. Write and close errors are reported as test failures instead and do not change the
    // result.
    if (r != 0) return r;
    EXPECT_EQ(DosWrite(h, text.data(), uint16_t(text.size()), &n), 0);
    EXPECT_EQ(DosClose(h), 0);
    return 0;
  }
  static bool IsLink(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, where stat would describe its target. A path that does not
    // exist counts as no link.
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }
};

TEST_F(WorkFiles, ALinkPlantedAtAWorkFileIsReplacedNeverFollowed) {
  fs::create_directories(C("work"));
  fs::create_directories(base_ + "/cache/zol/trees");
  // create_directories leaves the mode to the umask, so both levels are set by hand: a cache
  // directory that its group or others can write would be refused before the link is ever reached.
  chmod((base_ + "/cache/zol").c_str(), 0700);
  chmod((base_ + "/cache/zol/trees").c_str(), 0700);
  DriveConfig media;
  media.host_root = D();
  media.dos_media = true;
  ASSERT_EQ(DosMapDrive(0, media), 0);
  std::string tree;
  // Drive 2 is C:, as drive 0 is A:. The services are asked for the host path because the tree
  // file lies in the cache and not under the drive's own root.
  ASSERT_EQ(DosWorkFileHostPath(2, "\\__TREE__.ZOL", &tree), 0);
  struct Case {
    const char* dos;
    std::string host;
  } cases[] = {
      {"C:\\__TREE__.ZOL", tree},               // kept in the cache
      {"C:\\WORK\\__TEMP__.ZOL", C("work/__TEMP__.ZOL")},  // the list file
      {"A:\\__TREE__.ZOL", D("__TREE__.ZOL")},  // in the root of DOS media
  };
  std::string victim = C("important.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    Write(victim, "keep");
    // symlink fails if the name is taken, so whatever is there goes first.
    fs::remove(c.host);
    ASSERT_EQ(symlink(victim.c_str(), c.host.c_str()), 0);
    uint16_t h = 0, n = 0;
    ASSERT_EQ(DosCreate(c.dos, 0, &h), 0);
    ASSERT_EQ(DosWrite(h, "records", 7, &n), 0);
    // The link survives the write, so the bytes are held in another file until the close puts that
    // in place of the name.
    EXPECT_TRUE(IsLink(c.host)) << "in place only once it is closed";
    ASSERT_EQ(DosClose(h), 0);
    // Had the create or the close gone through the link, this would read "records".
    EXPECT_EQ(Read(victim), "keep");
    EXPECT_FALSE(IsLink(c.host));
    EXPECT_EQ(Read(c.host), "records");
    // And once more over the file itself; nothing is left beside it.
    ASSERT_EQ(WriteWorkFile(c.dos, "again"), 0);
    EXPECT_EQ(Read(c.host), "again");
    size_t entries = 0;
    // The iterator leaves out "." and "..", so only real dot files are counted.
    for (auto& e : fs::directory_iterator(fs::path(c.host).parent_path())) entries += e.path().filename().string()[0] == '.';
    EXPECT_EQ(entries, 0u) << "no temporary stays behind";
    // Opening a work file that is a link is refused too.
    fs::remove(c.host);
    ASSERT_EQ(symlink(victim.c_str(), c.host.c_str()), 0);
    EXPECT_EQ(DosOpen(c.dos, kOpenRead, &h), kDosErrAccessDenied);
  }
}

TEST_F(WorkFiles, ADirectoryOthersCouldWriteIsRefused) {
  fs::create_directories(C("shared"));
  // The mode is set apart from the creation because the umask would take write permission away
  // from a new directory.
  chmod(C("shared").c_str(), 0777);
  EXPECT_EQ(WriteWorkFile("C:\\SHARED\\__TEMP__.ZOL", "x"), kDosErrAccessDenied);
  EXPECT_FALSE(fs::exists(C("shared/__TEMP__.ZOL")));
  EXPECT_EQ(WriteWorkFile("C:\\SHARED\\PLAIN.TXT", "x"), 0) << "only work files are held to it";

  std::string zol = base_ + "/cache/zol", elsewhere = base_ + "/elsewhere";
  // The target of the link case below. It has to stay empty, which shows that nothing was created
  // through the link.
  fs::create_directories(elsewhere);
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: cannot be made here
  } cases[] = {
      {"trees writable by others", [&] { fs::create_directories(zol + "/trees"); return chmod((zol + "/trees").c_str(), 0777) == 0; }},
      {"zol writable by its group", [&] { fs::create_directories(zol); return chmod(zol.c_str(), 0770) == 0; }},
      {"zol a link", [&] { return symlink(elsewhere.c_str(), zol.c_str()) == 0; }},
      {"trees another user's", [&] {
         fs::create_directories(zol + "/trees");
         // Only root can give a directory away. For other users the test stops at geteuid, returns
         // false and the case is skipped.
         return geteuid() == 0 && chown((zol + "/trees").c_str(), 65534, 65534) == 0;
       }},
      {"cache base another user's and open to all", [&] {
         return chmod((base_ + "/cache").c_str(), 0777) == 0 && geteuid() == 0 &&
                chown((base_ + "/cache").c_str(), 65534, 65534) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Each case starts from an empty cache base, so modes, owners and links of the case before do
    // not carry over. remove_all deletes a link itself and not what it points to.
    fs::remove_all(base_ + "/cache", ec);
    fs::create_directories(base_ + "/cache");
    if (!c.make()) {
      std::printf("skipped: %s (needs root)\n", c.what);
      continue;
    }
    EXPECT_EQ(WriteWorkFile("C:\\__TREE__.ZOL", "x"), kDosErrAccessDenied);
    std::string dir;
    EXPECT_EQ(DosCheckTreeCache(&dir), EPERM);
    // The path is filled in even though the check fails.
    EXPECT_EQ(dir, zol + "/trees");
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
}

// The attack as another user makes it: a cache in a shared directory, the
// other user's directories in it and a link to our file where the tree goes.
TEST_F(WorkFiles, ACacheAnotherUserPreparedInASharedDirectoryIsRefused) {
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "needs root and setpriv to act as a second user";
  std::string shared = base_ + "/shared";
  fs::create_directories(shared);
  ASSERT_EQ(chmod(base_.c_str(), 0755), 0);
  // Anyone may create entries here, but the sticky bit keeps users from removing or renaming those
  // of others, as in /tmp.
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  setenv("XDG_CACHE_HOME", shared.c_str(), 1);
  std::string victim = C("important.txt");
  Write(victim, "keep");
  ASSERT_EQ(chmod(C().c_str(), 0755), 0);
  std::string tree;
  ASSERT_EQ(DosWorkFileHostPath(2, "\\__TREE__.ZOL", &tree), 0);
  // rfind from position 0 can only match at the start, so this is a prefix test. It also confirms
  // that the directory made by the command below is the one the tree file belongs in.
  ASSERT_EQ(tree.rfind(shared + "/zol/trees/", 0), 0u) << tree;
  std::string plant = "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'mkdir -p " + shared +
                      "/zol/trees && ln -s " + victim + " " + tree + "'";
  ASSERT_EQ(std::system(plant.c_str()), 0);
  EXPECT_EQ(WriteWorkFile("C:\\__TREE__.ZOL", "records"), kDosErrAccessDenied);
  EXPECT_EQ(Read(victim), "keep");
}

TEST_F(WorkFiles, WithoutHomeTheCacheIsInTheHomeOfThePasswordDatabase) {
  const char* home = std::getenv("HOME");
  // The value is copied because the pointer from getenv need not stay valid once the variable is
  // removed.
  std::string saved = home ? home : "";
  unsetenv("HOME");
  unsetenv("XDG_CACHE_HOME");
  std::string host;
  EXPECT_EQ(DosWorkFileHostPath(2, "\\__TREE__.ZOL", &host), 0);
  // HOME is put back before the assertion below, which could leave the test early.
  if (home) setenv("HOME", saved.c_str(), 1);
  struct passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(host.rfind(std::string(pw->pw_dir) + "/.cache/zol/trees/", 0), 0u) << host;
  EXPECT_NE(host.rfind("/tmp/", 0), 0u) << host;
}

}  // namespace
}  // namespace platform::testing
