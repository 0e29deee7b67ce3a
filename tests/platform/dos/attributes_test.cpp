// Attributes and time stamps: what the host keeps and what comes back.
#include "dos_fixture.h"

namespace platform::testing {
namespace {

TEST_P(DosKernelTest, AttributesRoundTrip) {
  Write(C("F.TXT"), "x");
  // The one file takes these values in turn, so each set must also clear the bits left by the one
  // before: 0x06 after 0x27 drops read-only and archive. The closing 0x00 comes after a nonzero
  // value, which the attribute check below the loop depends on.
  const uint8_t cases[] = {0x00, 0x01, 0x02, 0x04, 0x20, 0x21, 0x27, 0x06, 0x00};
  for (uint8_t a : cases) {
    ASSERT_EQ(DosSetAttributes("C:\\F.TXT", a), 0) << int(a);
    // Starts at a value no case uses, so a call that returns 0 without storing anything fails the
    // comparison.
    uint8_t got = 0xFF;
    ASSERT_EQ(DosGetAttributes("C:\\F.TXT", &got), 0);
    EXPECT_EQ(got, a);
    EXPECT_EQ(Entry("C:\\F.TXT", 0x37).attr, a);
    struct stat st;
    stat(C("F.TXT").c_str(), &st);
    EXPECT_EQ((st.st_mode & S_IWUSR) == 0, (a & kAttrReadOnly) != 0);  // read-only is the write permission
  }
  char value[16];
  EXPECT_LT(getxattr(C("F.TXT").c_str(), "user.DOSATTRIB", value, sizeof value), 0);  // nothing left behind at 0
  ASSERT_EQ(DosSetAttributes("C:\\F.TXT", 0x24), 0);
  ssize_t n = getxattr(C("F.TXT").c_str(), "user.DOSATTRIB", value, sizeof value);
  ASSERT_GT(n, 0);
  EXPECT_STREQ(value, "0x24");
}

TEST_F(DosTest, AttributeChangesThatMsDosRefuses) {
  Write(C("F.TXT"), "x");
  fs::create_directories(C("DIR"));
  EXPECT_EQ(DosSetAttributes("C:\\F.TXT", kAttrVolume), kDosErrAccessDenied);
  EXPECT_EQ(DosSetAttributes("C:\\F.TXT", kAttrDirectory), kDosErrAccessDenied);
  // The directory bit, refused above for a file, is accepted for a path that already is a
  // directory, and it reads back together with hidden.
  EXPECT_EQ(DosSetAttributes("C:\\DIR", kAttrDirectory | kAttrHidden), 0);
  uint8_t a;
  ASSERT_EQ(DosGetAttributes("C:\\DIR", &a), 0);
  EXPECT_EQ(a, kAttrDirectory | kAttrHidden);
  EXPECT_EQ(DosGetAttributes("C:\\NONE", &a), kDosErrFileNotFound);
  EXPECT_EQ(DosSetAttributes("C:\\NONE", 0), kDosErrFileNotFound);
}

TEST_P(DosKernelTest, CreateGivesTheAttributesAsked) {
  uint16_t h, n;
  ASSERT_EQ(DosCreate("C:\\RO.TXT", kAttrReadOnly | kAttrArchive, &h), 0);
  EXPECT_EQ(DosWrite(h, "abc", 3, &n), 0);  // the handle of a new read-only file still writes
  EXPECT_EQ(n, 3);
  DosClose(h);
  EXPECT_EQ(Entry("C:\\RO.TXT").attr, kAttrReadOnly | kAttrArchive);
  // Read-only takes effect at the next open for writing, once the creating handle is closed.
  EXPECT_EQ(DosOpen("C:\\RO.TXT", kOpenWrite, &h), kDosErrAccessDenied);
}

TEST_F(DosTest, TimeStampsRoundTripIn2SecondSteps) {
  Write(C("T.TXT"), "x");
  struct Case { int y, mo, d, h, mi, s, want_s; } cases[] = {
      {1980, 1, 1, 0, 0, 0, 0},      {2003, 7, 15, 12, 34, 57, 56}, {1999, 12, 31, 23, 59, 58, 58},
      {2107, 12, 31, 23, 59, 58, 58}, {2024, 2, 29, 6, 5, 4, 4},
  };
  for (auto& c : cases) {
    // Year since 1980 from bit 9, month from bit 5, day below: 2003-07-15 gives 23, 7 and 15, or
    // 0x2EEF. The year 2107 gives 127, the most seven bits hold.
    uint16_t date = uint16_t(((c.y - 1980) << 9) | (c.mo << 5) | c.d);
    // Seconds are stored halved, so odd ones round down: 57 becomes 28 and reads back as 56.
    uint16_t time = uint16_t((c.h << 11) | (c.mi << 5) | (c.s / 2));
    uint16_t h, t2, d2, n;
    ASSERT_EQ(DosOpen("C:\\T.TXT", kOpenWrite, &h), 0);
    ASSERT_EQ(DosSetFileTime(h, time, date), 0);
    ASSERT_EQ(DosWrite(h, "later", 5, &n), 0);  // a stamp set on the handle survives later writes
    ASSERT_EQ(DosGetFileTime(h, &t2, &d2), 0);
    EXPECT_EQ(t2, time);
    ASSERT_EQ(DosClose(h), 0);
    DosDta dta = Entry("C:\\T.TXT");
    EXPECT_EQ(dta.date, date) << c.y;
    EXPECT_EQ(dta.time, time) << c.y;
    EXPECT_EQ((dta.time & 31) * 2, c.want_s);
    // A fresh handle shows that the stamp is kept with the file and not just in the handle that
    // set it.
    ASSERT_EQ(DosOpen("C:\\T.TXT", kOpenRead, &h), 0);
    ASSERT_EQ(DosGetFileTime(h, &t2, &d2), 0);
    EXPECT_EQ(t2, time);
    EXPECT_EQ(d2, date);
    DosClose(h);
  }
}

TEST_F(DosTest, HostTimesOutsideTheDosRangeAreClamped) {
  Write(C("OLD.TXT"), "x");
  Write(C("FAR.TXT"), "x");
  // The first element is the access time, left alone; the second is the modification time, which
  // the entry's stamp comes from.
  struct timespec old_ts[2] = {{0, UTIME_OMIT}, {86400 * 365, 0}};        // 1971
  struct timespec far_ts[2] = {{0, UTIME_OMIT}, {4500000000ll, 0}};       // 2112
  utimensat(AT_FDCWD, C("OLD.TXT").c_str(), old_ts, 0);
  utimensat(AT_FDCWD, C("FAR.TXT").c_str(), far_ts, 0);
  DosDta old = Entry("C:\\OLD.TXT"), far = Entry("C:\\FAR.TXT");
  // Year field 0, month 1, day 1: the earliest date, 1980-01-01, with time 0 for midnight.
  EXPECT_EQ(old.date, uint16_t((1 << 5) | 1));
  EXPECT_EQ(old.time, 0);
  // The latest stamp: 2107-12-31 at 23:59:58, the seconds field being 29.
  EXPECT_EQ(far.date, uint16_t((127 << 9) | (12 << 5) | 31));
  EXPECT_EQ(far.time, uint16_t((23 << 11) | (59 << 5) | 29));
}

}  // namespace
}  // namespace platform::testing
