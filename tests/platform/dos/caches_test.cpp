// What the layer remembers between calls must follow changes made behind its back.
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <thread>

#include "dos_fixture.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/kept_attrs.h"

namespace platform::testing {
namespace {

TEST_F(DosTest, RememberedNamesFollowChangesMadeByOthers) {
  Write(C("first long name.txt"), "1");
  AgeDirectory(C());
  std::string alias = Names("C:\\*.*", 0).at(0);
  EXPECT_EQ(Entry("C:\\" + alias).size, 1u);  // found through the remembered listing
  // Another program renames the file: the old alias must not find anything.
  fs::rename(C("first long name.txt"), C("second long name.txt"));
  DosDta dta{};
  EXPECT_EQ(DosFindFirst(("C:\\" + alias).c_str(), 0x37, &dta), kDosErrNoMoreFiles);
  std::string now = Names("C:\\*.*", 0).at(0);
  EXPECT_NE(now, alias);
  EXPECT_EQ(Entry("C:\\" + now).size, 1u);
  // A mixed-case name is found through the listing: a new spelling must be found.
  Write(C("Mixed.txt"), "22");
  AgeDirectory(C());
  EXPECT_EQ(Entry("C:\\MIXED.TXT").size, 2u);
  fs::rename(C("Mixed.txt"), C("miXed.txt"));
  EXPECT_EQ(Entry("C:\\MIXED.TXT").size, 2u);
  // A change through the layer itself is seen at once too.
  AgeDirectory(C());
  Names("C:\\*.*", 0);
  ASSERT_EQ(DosRename(("C:\\" + now).c_str(), "C:\\SHORT.TXT"), 0);
  EXPECT_EQ(DosFindFirst(("C:\\" + now).c_str(), 0x37, &dta), kDosErrNoMoreFiles);
  EXPECT_EQ(Entry("C:\\SHORT.TXT").size, 1u);
  // A file opened by its name is named by the kept listing: one another
  // program adds after it was taken opens, one it removes does not.
  AgeDirectory(C());
  Names("C:\\*.*", 0);
  Write(C("later.txt"), "333");
  uint16_t handle = 0;
  ASSERT_EQ(DosOpen("C:\\LATER.TXT", 0, &handle), 0);
  DosClose(handle);
  AgeDirectory(C());
  Names("C:\\*.*", 0);
  fs::remove(C("later.txt"));
  EXPECT_NE(DosOpen("C:\\LATER.TXT", 0, &handle), 0);
}

TEST_F(DosTest, RememberedAttributesFollowChangesMadeByOthers) {
  Write(C("A.TXT"), "x");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // old enough to be remembered
  EXPECT_EQ(Entry("C:\\A.TXT").attr, 0);
  EXPECT_EQ(Entry("C:\\A.TXT").attr, 0);
  SetDosAttrib(C("A.TXT"), "0x4");
  EXPECT_EQ(Entry("C:\\A.TXT").attr, kAttrSystem);
  EXPECT_EQ(NameSet("C:\\*.*", 0), std::set<std::string>{});
}

// name -> attribute byte of every entry a listing of `pattern` shows.
std::map<std::string, uint8_t> Listed(const std::string& pattern) {
  std::map<std::string, uint8_t> out;
  DosDta dta{};
  for (int r = DosFindFirst(pattern.c_str(), 0x37, &dta); r == 0; r = DosFindNext(&dta)) out[dta.name] = dta.attr;
  return out;
}

// What a new process starts with: nothing remembered, no record taken yet.
void AsNewRun() {
  dosimpl::ForgetAttrs();
  dosimpl::ForgetKeptAttrLoads();
}

TEST_F(DosTest, AttributesReadOnceAreKeptForTheNextRun) {
  std::map<std::string, uint8_t> want;
  for (int i = 0; want.size() < dosimpl::kFewestKeptEntries; ++i) {  // a directory large enough to keep
    const std::string name = "F" + std::to_string(i) + ".TXT";
    Write(C(name), "f");
    want[name] = 0;
  }
  Write(C("SYS.TXT"), "s");
  Write(C("PLAIN.TXT"), "p");
  Write(C("ARC.TXT"), "a");
  SetDosAttrib(C("SYS.TXT"), "0x4");
  SetDosAttrib(C("ARC.TXT"), "0x20");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // old enough to be remembered
  want["ARC.TXT"] = kAttrArchive;
  want["PLAIN.TXT"] = 0;
  want["SYS.TXT"] = kAttrSystem;
  EXPECT_EQ(Listed("C:\\*.*"), want);
  AsNewRun();
  const uint64_t reads = dosimpl::SettledAttrReads();
  EXPECT_EQ(Listed("C:\\*.*"), want);
  EXPECT_EQ(dosimpl::SettledAttrReads(), reads);  // none read from the host again
  // Another program changes an attribute between runs: its kept value is not used.
  SetDosAttrib(C("PLAIN.TXT"), "0x2");
  AsNewRun();
  std::map<std::string, uint8_t> changed = want;
  changed["PLAIN.TXT"] = kAttrHidden;
  EXPECT_EQ(Listed("C:\\*.*"), changed);
}

// host name -> 8.3 name of a directory: as remembered, or computed afresh from its listing.
std::map<std::string, std::string> ShownNames(const std::string& dir, bool remembered) {
  std::map<std::string, std::string> out;
  const int fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << dir;
  std::shared_ptr<const dosimpl::DirNames> names;
  if (remembered) {
    int err = 0;
    names = dosimpl::NamesOf(fd, false, &err);
  } else {
    dosimpl::HostItems items;
    EXPECT_EQ(dosimpl::ReadHostItems(fd, &items), 0);
    auto fresh = std::make_shared<dosimpl::DirNames>();
    dosimpl::ComputeNames(items, fresh.get());
    names = fresh;
  }
  close(fd);
  if (names)
    for (const auto& e : names->entries) out[e.host] = e.dos;
  return out;
}

uint16_t Temporary(const char* dest) {
  uint16_t h = 0, n = 0;
  EXPECT_EQ(DosCreateTemporary(dest, &h), 0) << dest;
  EXPECT_EQ(DosWrite(h, "copy", 4, &n), 0);
  return h;
}

// Changes through the layer edit the remembered listing instead of reading
// the directory again; after each the names must be those a fresh reading
// gives, also where a change moves other entries' names (a name two host
// files want, aliases numbered across the directory).
TEST_F(DosTest, ChangesMadeHereKeepTheRememberedNamesExact) {
  fs::create_directories(C("DIR"));
  for (const char* name : {"FILE.TXT", "file.txt", "a long name.txt", "a long name too.txt", "PLAIN.TXT"})
    Write(C("DIR/") + name, name);
  const std::string alias = ShownNames(C("DIR"), false).at("a long name.txt");
  struct Step {
    const char* what;
    std::function<int()> change;
  } steps[] = {
      {"create", [] { uint16_t h; int r = DosCreate("C:\\DIR\\NEW.TXT", 0, &h); return r ? r : DosClose(h); }},
      {"make a directory", [] { return DosMakeDir("C:\\DIR\\SUB"); }},
      {"rename into another directory", [] { return DosRename("C:\\DIR\\NEW.TXT", "C:\\DIR\\SUB\\MOVED.TXT"); }},
      {"rename in place", [] { return DosRename("C:\\DIR\\PLAIN.TXT", "C:\\DIR\\OTHER.TXT"); }},
      {"delete a name another file wants", [] { return DosDelete("C:\\DIR\\FILE.TXT"); }},
      {"copy to a new name", [] { return DosCommitTemporary(Temporary("C:\\DIR\\COPY.TXT")); }},
      {"copy over a file", [] { return DosCommitTemporary(Temporary("C:\\DIR\\OTHER.TXT")); }},
      {"copy given up", [] { return DosDiscardTemporary(Temporary("C:\\DIR\\GONE.TXT")); }},
      {"delete under an alias", [&] { return DosDelete(("C:\\DIR\\" + alias).c_str()); }},
      {"delete and remove the directory",
       [] { int r = DosDelete("C:\\DIR\\SUB\\MOVED.TXT"); return r ? r : DosRemoveDir("C:\\DIR\\SUB"); }},
  };
  Names("C:\\DIR\\*.*", 0x37);  // remembered from here on
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(step.change(), 0);
    EXPECT_EQ(ShownNames(C("DIR"), true), ShownNames(C("DIR"), false));
    if (fs::exists(C("DIR/SUB"))) {
      EXPECT_EQ(ShownNames(C("DIR/SUB"), true), ShownNames(C("DIR/SUB"), false));
    }
  }
  EXPECT_EQ(ShownNames(C("DIR"), false).at("file.txt"), "FILE.TXT");
  EXPECT_EQ(ShownNames(C("DIR"), false).count("a long name.txt"), 0u);
}

// Another program's change in the same tick of the file system's clock as
// one made here leaves the directory's time as it was: seen once the
// directory has settled, never hidden for good.
TEST_F(DosTest, AChangeByOthersInTheSameTickIsSeenOnceTheDirectorySettles) {
  fs::create_directories(C("DIR"));
  Write(C("DIR/first long name.txt"), "1");
  const std::string alias = ShownNames(C("DIR"), false).at("first long name.txt");
  EXPECT_EQ(Entry("C:\\DIR\\" + alias).size, 1u);
  uint16_t h;
  ASSERT_EQ(DosCreate("C:\\DIR\\NEW.TXT", 0, &h), 0);
  ASSERT_EQ(DosClose(h), 0);
  struct stat st;
  ASSERT_EQ(stat(C("DIR").c_str(), &st), 0);
  fs::rename(C("DIR/first long name.txt"), C("DIR/second long name.txt"));
  const struct timespec ts[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, C("DIR").c_str(), ts, 0), 0);  // as if in the same tick
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  DosDta dta{};
  EXPECT_EQ(DosFindFirst(("C:\\DIR\\" + alias).c_str(), 0x37, &dta), kDosErrNoMoreFiles);
  EXPECT_EQ(ShownNames(C("DIR"), true), ShownNames(C("DIR"), false));
}

TEST_F(DosTest, ARootsRealPathFollowsTheDirectoryItself) {
  fs::create_directories(base_ + "/root");
  dosimpl::RootAnchor root;
  root.fd.Reset(open((base_ + "/root").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  ASSERT_EQ(fstat(root.fd.Get(), &st), 0);
  root.dev = st.st_dev;
  root.ino = st.st_ino;
  root.path_hint = base_ + "/root";
  const std::string first = fs::canonical(base_ + "/root");
  EXPECT_EQ(dosimpl::AnchorRealPath(root), first);

  fs::rename(base_ + "/root", base_ + "/moved");
  const std::string moved = fs::canonical(base_ + "/moved");
  EXPECT_EQ(dosimpl::AnchorRealPath(root), moved) << "renamed: its new path";
  fs::rename(base_ + "/moved", base_ + "/root");
  fs::create_directories(base_ + "/moved");
  EXPECT_EQ(dosimpl::AnchorRealPath(root), first) << "another directory under the name it had";
  fs::rename(base_ + "/root", base_ + "/gone");
  fs::create_directories(base_ + "/root");
  EXPECT_EQ(dosimpl::AnchorRealPath(root), fs::canonical(base_ + "/gone")) << "never the old name's new directory";
}

}  // namespace
}  // namespace platform::testing
