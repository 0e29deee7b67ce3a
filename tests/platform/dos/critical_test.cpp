// Critical errors through 24h: write-protected drives, drives that are not ready.
#include <functional>

#include "dos_fixture.h"

namespace platform::testing {
namespace {

// Records how the DOS layer consults the critical error handler on vector 24h when a drive refuses
// a write or its root directory is gone. SetUp maps R: read-only over C:'s directory and installs
// Handler, which logs its arguments in g_calls and answers retry until g_retries_left runs out,
// then fail. g_on_retry lets a test change the host directory before the retried attempt. The
// tests compare the error returned by the DOS call with the number and contents of the logged
// calls. These globals outlive a fixture object, so SetUp resets them for each test.
struct Call { uint16_t info, error; };
std::vector<Call> g_calls;
// At 0 the handler answers fail, so a call that keeps failing still comes to an end.
int g_retries_left = 0;
std::function<void()> g_on_retry;

int Handler(uint16_t info, uint16_t error, uint32_t) {
  g_calls.push_back({info, error});
  if (g_retries_left > 0) {
    --g_retries_left;
    if (g_on_retry) g_on_retry();
    return kCritRetry;
  }
  return kCritFail;
}

class CriticalTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    g_calls.clear();
    g_retries_left = 0;
    g_on_retry = nullptr;
    DriveConfig ro;
    ro.host_root = C();
    ro.readonly = true;
    ASSERT_EQ(DosMapDrive(17, ro), 0);  // R: over the same directory as C:
    // This must follow DosTest::SetUp, which clears vector 24h.
    ASSERT_EQ(DosSetVector(0x24, Handler), 0);
    Write(C("FILE.TXT"), "keep");
  }
};

TEST_F(CriticalTest, WritesToAReadOnlyDriveAreWriteProtectErrors) {
  uint16_t h, n;
  struct Case { const char* what; std::function<int()> call; } cases[] = {
      {"create", [&] { return DosCreate("R:\\NEW.TXT", 0, &h); }},
      {"open for writing", [&] { return DosOpen("R:\\FILE.TXT", kOpenWrite, &h); }},
      {"delete", [&] { return DosDelete("R:\\FILE.TXT"); }},
      {"rename", [&] { return DosRename("R:\\FILE.TXT", "R:\\OTHER.TXT"); }},
      {"make directory", [&] { return DosMakeDir("R:\\DIR"); }},
      {"set attributes", [&] { return DosSetAttributes("R:\\FILE.TXT", kAttrHidden); }},
  };
  for (auto& c : cases) {
    g_calls.clear();
    EXPECT_EQ(c.call(), kDosErrWriteProtect) << c.what;
    // Stops the test on an empty log, since the lines below index g_calls[0].
    ASSERT_EQ(g_calls.size(), 1u) << c.what;
    EXPECT_EQ(g_calls[0].error, kCritWriteProtect);
    EXPECT_EQ(g_calls[0].info & 0xFF, 17);                         // the drive in AL
    EXPECT_TRUE(g_calls[0].info & kCritWrite);
    EXPECT_TRUE(g_calls[0].info & kCritFailAllowed);
    EXPECT_TRUE(g_calls[0].info & kCritRetryAllowed);
  }
  // R: and C: share one host directory, so a write that slipped through R: would show up here.
  EXPECT_EQ(Read(C("FILE.TXT")), "keep");
  EXPECT_FALSE(fs::exists(C("NEW.TXT")));
  // Reading works.
  ASSERT_EQ(DosOpen("R:\\FILE.TXT", kOpenRead, &h), 0);
  char buf[8];
  EXPECT_EQ(DosRead(h, buf, 8, &n), 0);
  DosClose(h);
  // The one entry left is from the last case of the loop; opening and reading added none.
  EXPECT_TRUE(g_calls.size() == 1u);
}

// The tree file of a drive over host directories lives in the user's cache,
// not on the drive: a read-only drive saves its tree without a question. On
// DOS media the tree file is on the drive itself, which is write-protected.
TEST_F(CriticalTest, AReadOnlyDriveSavesItsTreeIntoTheCacheWithoutAQuestion) {
  uint16_t h, n;
  ASSERT_EQ(DosCreate("R:\\__TREE__.ZOL", 0, &h), 0);
  EXPECT_EQ(DosWrite(h, "\0\0", 2, &n), 0);
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(fs::exists(C("__TREE__.ZOL")));
  ASSERT_EQ(DosOpen("R:\\__TREE__.ZOL", kOpenRead, &h), 0);
  char buf[4];
  EXPECT_EQ(DosRead(h, buf, 4, &n), 0);
  EXPECT_EQ(n, 2);
  DosClose(h);

  DriveConfig media;
  media.host_root = C();
  media.readonly = true;
  media.dos_media = true;
  ASSERT_EQ(DosMapDrive(18, media), 0);
  EXPECT_EQ(DosCreate("S:\\__TREE__.ZOL", 0, &h), kDosErrWriteProtect);
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_FALSE(fs::exists(C("__TREE__.ZOL")));
}

TEST_F(CriticalTest, RetryAsksAgainUntilFail) {
  g_retries_left = 3;
  EXPECT_EQ(DosDelete("R:\\FILE.TXT"), kDosErrWriteProtect);
  // Three retry answers and the final fail make four calls.
  EXPECT_EQ(g_calls.size(), 4u);
  EXPECT_TRUE(fs::exists(C("FILE.TXT")));
}

TEST_F(CriticalTest, WithoutAHandlerTheCallFails) {
  DosSetVector(0x24, nullptr);
  EXPECT_EQ(DosGetVector(0x24), nullptr);
  EXPECT_EQ(DosDelete("R:\\FILE.TXT"), kDosErrWriteProtect);
  EXPECT_EQ(DosSetVector(0x21, Handler), kDosErrInvalidFunction);
}

TEST_F(CriticalTest, AMissingRootIsNotReadyAndRetryFindsItBack) {
  DriveConfig gone;
  gone.host_root = base_ + "/floppy";
  gone.removable = true;
  // Mapping succeeds although the directory does not exist yet; the missing root shows at the
  // first access.
  ASSERT_EQ(DosMapDrive(0, gone), 0);
  DosDta dta{};
  EXPECT_EQ(DosFindFirst("A:\\*.*", 0x37, &dta), kDosErrNotReady);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].error, kCritNotReady);
  EXPECT_EQ(g_calls[0].info & 0xFF, 0);
  EXPECT_FALSE(g_calls[0].info & kCritWrite);
  // The user puts the disk in and answers retry: the same call goes on.
  g_calls.clear();
  g_retries_left = 1;
  // The hook runs inside the handler, so the directory exists before DosFindFirst tries again.
  g_on_retry = [&] {
    fs::create_directories(base_ + "/floppy");
    Write(base_ + "/floppy/DISK.TXT", "x");
  };
  ASSERT_EQ(DosFindFirst("A:\\*.*", 0x37, &dta), 0);
  EXPECT_STREQ(dta.name, "DISK.TXT");
  EXPECT_EQ(g_calls.size(), 1u);
  DosFreeSpace fs_{};
  // Drive 1 is A: here, while DosMapDrive above counts A: as 0.
  EXPECT_EQ(DosGetFreeSpace(1, &fs_), 0);
  fs::remove_all(base_ + "/floppy");
  // No retries are left, so the handler answers fail at once.
  EXPECT_EQ(DosGetFreeSpace(1, &fs_), kDosErrNotReady);
  EXPECT_EQ(fs_.sectors_per_cluster, 0xFFFF);
  EXPECT_EQ(DosChangeDir("A:\\"), kDosErrNotReady);
}

}  // namespace
}  // namespace platform::testing
