/*
 * Checks the page driver from two sides: by calls in this process and by runs of a peer program,
 * each a separate process. Both sides meet in the handle directory that the fixture names in
 * ZOL_EMM_DIR, so a handle, its name and its pages can be made on one side and looked up on the
 * other. Page contents are reached by mapping a logical page of a handle at a physical page of the
 * frame and using the memory there. Tests of unmapped pages touch them in a child process that is
 * expected to die.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "emm_test_util.h"
#include "platform/emm/emm.h"

using namespace platform;
using emm_test::EmmTest;
using emm_test::Name8;
using emm_test::Peer;

namespace {

// Address of a physical page in the frame: page 2 begins two page sizes after the frame's start.
// The pointer can be formed at any time, but using it faults unless something is mapped there.
uint8_t* Physical(int page) { return FarPtr(kEmsFrameFar) + size_t(page) * kEmsPageSize; }

// Allocates a handle and names it. A failure is recorded but does not stop the caller, which then
// goes on with handle 0 or an unnamed handle.
uint16_t AllocNamed(const char* name, uint16_t pages) {
  uint16_t h = 0;
  EXPECT_EQ(EmmAllocate(pages, &h), kEmsOk);
  uint8_t n[8];
  Name8(name, n);
  EXPECT_EQ(EmmSetName(h, n), kEmsOk);
  return h;
}

TEST_F(EmmTest, HandleNamedHereIsFoundMappedAndReadInAnotherProcess) {
  uint16_t h = AllocNamed("PEERTEST", 2);
  ASSERT_EQ(EmmMapPage(h, 2, 1), kEmsOk);
  std::memcpy(Physical(2) + 100, "hello", 5);
  ASSERT_EQ(EmmMapPage(h, 2, kEmsUnmap), kEmsOk);

  EXPECT_EQ(Peer({"find", "PEERTEST"}).out, std::to_string(h) + "\n");
  // The peer maps logical page 1 at its own physical page 1, while it was at physical page 2 here.
  // Only the logical page and the offset, 100, have to agree.
  auto read = Peer({"read", "PEERTEST", "1", "100", "5"});
  EXPECT_TRUE(read.Exited0());
  EXPECT_EQ(read.out, "hello");

  // And back: what the peer writes into logical page 0 is here.
  ASSERT_TRUE(Peer({"write", "PEERTEST", "0", "7", "world"}).Exited0());
  ASSERT_EQ(EmmMapPage(h, 0, 0), kEmsOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Physical(0)) + 7, 5), "world");
  EmmMapPage(h, 0, kEmsUnmap);
}

TEST_F(EmmTest, HandleOutlivesTheProcessThatMadeIt) {
  // Peer returns only after the program has ended, so from here on the handle has no living maker.
  // The write below comes from yet another process.
  auto made = Peer({"alloc", "_ZOLHIS_", "1"});
  ASSERT_TRUE(made.Exited0()) << made.out;
  ASSERT_TRUE(Peer({"write", "_ZOLHIS_", "0", "0", "kept"}).Exited0());

  uint8_t n[8];
  Name8("_ZOLHIS_", n);
  uint16_t h = 0;
  ASSERT_EQ(EmmFindName(n, &h), kEmsOk);
  EXPECT_EQ(std::to_string(h) + "\n", made.out);
  uint16_t pages = 0;
  EXPECT_EQ(EmmHandlePages(h, &pages), kEmsOk);
  EXPECT_EQ(pages, 1);
  ASSERT_EQ(EmmMapPage(h, 3, 0), kEmsOk);
  EXPECT_EQ(std::memcmp(Physical(3), "kept", 4), 0);
  EmmMapPage(h, 3, kEmsUnmap);
}

TEST_F(EmmTest, AHandleNumberGivenToANewHandleElsewhereMapsTheNewPages) {
  ASSERT_TRUE(Peer({"alloc", "FIRST", "1"}).Exited0());
  ASSERT_TRUE(Peer({"write", "FIRST", "0", "0", "old"}).Exited0());
  uint8_t n[8];
  Name8("FIRST", n);
  uint16_t h = 0;
  ASSERT_EQ(EmmFindName(n, &h), kEmsOk);
  // Mapping the old pages first matters: anything this process keeps about the number from this
  // call is out of date once the number changes hands.
  ASSERT_EQ(EmmMapPage(h, 0, 0), kEmsOk);
  EXPECT_EQ(std::memcmp(Physical(0), "old", 3), 0);
  ASSERT_EQ(EmmMapPage(h, 0, kEmsUnmap), kEmsOk);

  // Freed by another program, and its number taken by the next allocation.
  for (const char* kind : {".pages", ".name", ".held"}) std::remove((dir_ + "/" + std::to_string(h) + kind).c_str());
  auto again = Peer({"alloc", "SECOND", "1"});
  ASSERT_TRUE(again.Exited0());
  // Without the same number coming back, the rest of the test would prove nothing.
  ASSERT_EQ(again.out, std::to_string(h) + "\n");
  ASSERT_TRUE(Peer({"write", "SECOND", "0", "0", "new"}).Exited0());
  ASSERT_EQ(EmmMapPage(h, 0, 0), kEmsOk);
  EXPECT_EQ(std::memcmp(Physical(0), "new", 3), 0) << "the pages of the handle that has the number now";
  EmmMapPage(h, 0, kEmsUnmap);
}

TEST_F(EmmTest, MappedPageIsSharedNotCopied) {
  // The same logical page at two physical pages is one piece of memory.
  uint16_t h = AllocNamed("TWICE", 1);
  ASSERT_EQ(EmmMapPage(h, 0, 0), kEmsOk);
  ASSERT_EQ(EmmMapPage(h, 1, 0), kEmsOk);
  Physical(0)[5] = 0x5A;
  EXPECT_EQ(Physical(1)[5], 0x5A);
}

using EmmDeathTest = EmmTest;

TEST_F(EmmDeathTest, PageWithNothingMappedFaults) {
  uint16_t h = AllocNamed("FAULT", 1);
  // The statement runs in a child process, so the fault does not end the test. The volatile read
  // keeps the compiler from dropping an unused access, and the empty pattern accepts any error
  // output.
  EXPECT_DEATH({ volatile uint8_t b = Physical(3)[0]; (void)b; }, "");

  ASSERT_EQ(EmmMapPage(h, 0, 0), kEmsOk);
  Physical(0)[0] = 1;  // mapped: fine
  ASSERT_EQ(EmmMapPage(h, 0, kEmsUnmap), kEmsOk);
  EXPECT_DEATH({ Physical(0)[0] = 2; }, "");

  // Freeing a handle takes its pages out of the frame too.
  ASSERT_EQ(EmmMapPage(h, 1, 0), kEmsOk);
  ASSERT_EQ(EmmFree(h), kEmsOk);
  EXPECT_DEATH({ Physical(1)[0] = 3; }, "");
}

// 5000h maps several pages at once, runs of them with one mapping each, and
// maps nothing when any entry is wrong.
TEST_F(EmmTest, SeveralPagesMapInOneCall) {
  uint16_t h = AllocNamed("SEVERAL", 3);
  for (uint16_t logical = 0; logical < 3; ++logical) {
    ASSERT_EQ(EmmMapPage(h, 0, logical), kEmsOk);
    // Each logical page is stamped with its own number, 0x40 to 0x42, so a physical page shows
    // which logical page is behind it.
    Physical(0)[9] = uint8_t(0x40 + logical);
  }
  ASSERT_EQ(EmmMapPage(h, 0, kEmsUnmap), kEmsOk);
  struct Case {
    const char* what;
    std::vector<EmmPageMap> maps;
  } cases[] = {
      {"in order", {{0, 0}, {1, 1}, {2, 2}}},
      {"a run beside a page out of order", {{2, 0}, {0, 1}, {1, 2}}},
      {"the same page twice, then one", {{1, 3}, {1, 0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(EmmMapPages(h, c.maps.data(), int(c.maps.size())), kEmsOk);
    // An entry is logical page first, then physical. In the second case {2, 0} makes physical page
    // 0 read 0x42, while {0, 1} and {1, 2} form a run that reads 0x40 and 0x41.
    for (const EmmPageMap& m : c.maps) EXPECT_EQ(Physical(m.physical)[9], 0x40 + m.logical);
  }
  // Both lists begin with a valid entry that would put logical page 0 at physical page 0. If
  // entries were applied before all were checked, the last line would find 0x40 there and not the
  // 0x41 left by the third case.
  const EmmPageMap past_end[] = {{0, 0}, {3, 1}}, bad_physical[] = {{0, 0}, {1, 4}};
  EXPECT_EQ(EmmMapPages(h, past_end, 2), kEmsErrLogicalPage);
  EXPECT_EQ(EmmMapPages(h, bad_physical, 2), kEmsErrPhysicalPage);
  // A count of 1 leaves out the bad second entry, so only the handle is wrong.
  EXPECT_EQ(EmmMapPages(200, past_end, 1), kEmsErrBadHandle);
  // The wrong calls left the last mapping as it was.
  EXPECT_EQ(Physical(0)[9], 0x41);
}

TEST_F(EmmDeathTest, SeveralPagesUnmapInOneCall) {
  uint16_t h = AllocNamed("UNMAPALL", 2);
  // To unmap, an entry has kEmsUnmap in place of the logical page and still names the physical
  // page to clear.
  const EmmPageMap map[] = {{0, 1}, {1, 2}}, unmap[] = {{kEmsUnmap, 1}, {kEmsUnmap, 2}};
  ASSERT_EQ(EmmMapPages(h, map, 2), kEmsOk);
  Physical(2)[0] = 1;  // mapped: fine
  ASSERT_EQ(EmmMapPages(h, unmap, 2), kEmsOk);
  EXPECT_DEATH({ Physical(1)[0] = 2; }, "");
  EXPECT_DEATH({ Physical(2)[0] = 2; }, "");
}

TEST_F(EmmTest, FreshProcessStartsWithAnInaccessibleFrame) {
  auto touch = Peer({"touch"});
  EXPECT_FALSE(touch.Exited0());
  // The peer prints only after it has read the frame, so the word would show that the read went
  // through.
  EXPECT_EQ(touch.out.find("survived"), std::string::npos);
}

TEST_F(EmmTest, DriverStatusCodes) {
  uint16_t h = AllocNamed("CODES", 2);
  uint16_t ignored = 0;
  uint8_t unknown[8];
  Name8("NOBODY", unknown);
  uint8_t null_name[8] = {};
  // The calls are made while the table is filled, in the order written, and the loop only compares
  // results. The handle has 2 pages, so logical page 2 is the first one past its end.
  struct Case {
    const char* what;
    uint8_t got;
    uint8_t want;
  } cases[] = {
      {"allocate zero pages", EmmAllocate(0, &ignored), kEmsErrZeroPages},
      {"map physical page 4", EmmMapPage(h, 4, 0), kEmsErrPhysicalPage},
      {"map logical page past the end", EmmMapPage(h, 0, 2), kEmsErrLogicalPage},
      {"map with an unknown handle", EmmMapPage(200, 0, 0), kEmsErrBadHandle},
      {"map with handle 0", EmmMapPage(0, 0, 0), kEmsErrBadHandle},
      {"pages of an unknown handle", EmmHandlePages(77, &ignored), kEmsErrBadHandle},
      {"name an unknown handle", EmmSetName(77, unknown), kEmsErrBadHandle},
      {"find an unknown name", EmmFindName(unknown, &ignored), kEmsErrNameNotFound},
      {"find the null name", EmmFindName(null_name, &ignored), kEmsErrNameExists},
      {"free an unknown handle", EmmFree(77), kEmsErrBadHandle},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(EmmTest, NamesAreUniqueAndDoNotOutliveTheirHandle) {
  uint16_t a = AllocNamed("SAME", 1);
  uint16_t b = 0;
  ASSERT_EQ(EmmAllocate(1, &b), kEmsOk);
  uint8_t same[8];
  Name8("SAME", same);
  // The refused call must leave the name with the first handle, which sets it again on the next
  // line.
  EXPECT_EQ(EmmSetName(b, same), kEmsErrNameExists);
  EXPECT_EQ(EmmSetName(a, same), kEmsOk);  // its own name again is fine

  // The freed handle's number comes back, without the old name.
  ASSERT_EQ(EmmFree(a), kEmsOk);
  uint16_t h = 0;
  EXPECT_EQ(EmmFindName(same, &h), kEmsErrNameNotFound);
  uint16_t c = 0;
  ASSERT_EQ(EmmAllocate(1, &c), kEmsOk);
  // The same number has to come back here, or the lookup below would not show that the old name is
  // gone from it.
  EXPECT_EQ(c, a);
  EXPECT_EQ(EmmFindName(same, &h), kEmsErrNameNotFound);
  EXPECT_EQ(EmmSetName(b, same), kEmsOk);
  EXPECT_EQ(EmmFindName(same, &h), kEmsOk);
  EXPECT_EQ(h, b);

  // A null name makes a handle unnamed again.
  uint8_t null_name[8] = {};
  EXPECT_EQ(EmmSetName(b, null_name), kEmsOk);
  EXPECT_EQ(EmmFindName(same, &h), kEmsErrNameNotFound);
}

TEST_F(EmmTest, NewPagesAreZeroAndFreedHandleIsGone) {
  uint16_t h = AllocNamed("ZERO", 1);
  ASSERT_EQ(EmmMapPage(h, 0, 0), kEmsOk);
  // A mark that must not show up again: without it, a reused page could read zero by chance.
  Physical(0)[9] = 0xAA;
  ASSERT_EQ(EmmFree(h), kEmsOk);
  uint16_t pages = 0;
  EXPECT_EQ(EmmHandlePages(h, &pages), kEmsErrBadHandle);
  uint16_t again = 0;
  ASSERT_EQ(EmmAllocate(1, &again), kEmsOk);
  ASSERT_EQ(EmmMapPage(again, 0, 0), kEmsOk);
  EXPECT_EQ(Physical(0)[9], 0);
}

TEST_F(EmmTest, PageBudgetIsSharedByAllHandles) {
  setenv("ZOL_EMM_PAGES", "4", 1);
  EXPECT_EQ(EmmTotalPages(), 4);
  uint16_t a = 0, b = 0, free_pages = 0;
  // Of 4 pages, 3 are taken and 1 is left, so a request for 2 fails as a whole and a request for 1
  // uses up the rest. Freeing the first handle gives its 3 pages back.
  ASSERT_EQ(EmmAllocate(3, &a), kEmsOk);
  EXPECT_EQ(EmmFreePages(&free_pages), kEmsOk);
  EXPECT_EQ(free_pages, 1);
  EXPECT_EQ(EmmAllocate(2, &b), kEmsErrNoPages);
  ASSERT_EQ(EmmAllocate(1, &b), kEmsOk);
  EXPECT_EQ(EmmAllocate(1, &b), kEmsErrNoPages);
  ASSERT_EQ(EmmFree(a), kEmsOk);
  EXPECT_EQ(EmmAllocate(3, &a), kEmsOk);
}

TEST_F(EmmTest, NoDriverWithNone) {
  // Replaces the directory set by the fixture. With this value there is no driver at all, and
  // calls report a software error where they would otherwise report a missing handle.
  setenv("ZOL_EMM_DIR", "none", 1);
  EXPECT_FALSE(EmmPresent());
  EXPECT_EQ(EmmDirectory(), "");
  uint16_t h = 0;
  EXPECT_EQ(EmmAllocate(1, &h), kEmsErrSoftware);
  EXPECT_EQ(EmmMapPage(1, 0, 0), kEmsErrSoftware);
}

}  // namespace
