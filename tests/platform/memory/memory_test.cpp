#include "platform/memory/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/memory/machine_state.h"

namespace platform {
namespace {

TEST(FarAddress, LinearIsSegmentTimes16PlusOffset) {
  struct Case { uint16_t seg, off; uint32_t linear; } cases[] = {
      {0x0000, 0x0000, 0x00000}, {0xA000, 0x0000, 0xA0000}, {0x0060, 0x0111, 0x00711},
      {0x1234, 0x5678, 0x179B8}, {0xFFFF, 0x0010, 0x00000},  // wraps at 1 MiB
  };
  for (auto c : cases) {
    uint32_t far = FarAddr(c.seg, c.off);
    EXPECT_EQ(far, uint32_t(c.seg) * 65536 + c.off);
    EXPECT_EQ(FarToLinear(far), c.linear) << std::hex << far;
  }
  EXPECT_EQ(LinearOf(FarPtr(FarAddr(0xA200, 2))), 0xA2002);
  int outside = 0;
  EXPECT_EQ(LinearOf(&outside), -1);
}

TEST(FarAddress, WordsAreLittleEndian) {
  PokeW(FarAddr(0x3000, 0), 0x1234);
  EXPECT_EQ(*FarPtr(FarAddr(0x3000, 0)), 0x34);
  PokeD(FarAddr(0x3000, 4), 0xDEADBEEF);
  EXPECT_EQ(PeekW(FarAddr(0x3000, 6)), 0xDEAD);
  EXPECT_EQ(PeekD(FarAddr(0x3000, 4)), 0xDEADBEEFu);
}

class Arena : public ::testing::Test {
 protected:
  void SetUp() override { DosResetArena(); }
  void TearDown() override { DosResetArena(); }
};

TEST_F(Arena, BlocksDoNotOverlapAndFreedRoomIsReused) {
  uint16_t a, b, c;
  ASSERT_EQ(DosAllocate(0x100, &a), 0);
  ASSERT_EQ(DosAllocate(0x200, &b), 0);
  EXPECT_EQ(a, kArenaStartSeg);
  EXPECT_EQ(b, a + 0x100);
  ASSERT_EQ(DosFree(a), 0);
  ASSERT_EQ(DosAllocate(0x80, &c), 0);
  EXPECT_EQ(c, a);
  EXPECT_EQ(DosFree(0x1234), kDosErrBadBlock);
  EXPECT_EQ(DosFree(b), 0);
  EXPECT_EQ(DosFree(b), kDosErrBadBlock);
}

TEST_F(Arena, LimitProducesNotEnoughMemoryWithLargestBlock) {
  DosSetMemoryLimit(64 * 1024);
  uint16_t seg, largest = 0;
  ASSERT_EQ(DosAllocate(0x800, &seg), 0);                  // 32 KiB
  EXPECT_EQ(DosAllocate(0x900, &seg, &largest), kDosErrNoMemory);
  EXPECT_EQ(largest, 0x800);
  EXPECT_EQ(DosAllocate(0x800, &seg), 0);                  // exactly what is left
  EXPECT_EQ(DosAllocate(1, &seg, &largest), kDosErrNoMemory);
  EXPECT_EQ(largest, 0);
}

// Pages of [p, p + n) that take memory now.
int ResidentPages(const uint8_t* p, size_t n) {
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = uintptr_t(p) & ~(page - 1);
  std::vector<unsigned char> in((uintptr_t(p) + n - from + page - 1) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(from), uintptr_t(p) + n - from, in.data()), 0);
  int resident = 0;
  for (unsigned char c : in) resident += c & 1;
  return resident;
}

// Blocks on memory that earlier blocks wrote, starting and ending inside
// pages and across them: every byte reads as zero, and a large block's
// whole pages take no memory until they are used.
TEST_F(Arena, NewBlocksAreZeroedWithoutTakingMemory) {
  for (uint16_t paragraphs : {uint16_t(1), uint16_t(0x101), uint16_t(0x1000), uint16_t(0xFFF)}) {
    SCOPED_TRACE(paragraphs);
    uint16_t lead, dirty, seg;
    ASSERT_EQ(DosAllocate(3, &lead), 0);  // what follows starts inside a page
    ASSERT_EQ(DosAllocate(0x1100, &dirty), 0);
    std::memset(FarPtr(FarAddr(dirty, 0)), 0x55, 0x11000);
    ASSERT_EQ(DosFree(dirty), 0);
    ASSERT_EQ(DosAllocate(paragraphs, &seg), 0);
    ASSERT_EQ(seg, dirty);
    const uint8_t* p = FarPtr(FarAddr(seg, 0));
    const size_t n = size_t(paragraphs) * 16;
    if (paragraphs >= 0xFFF) {
      EXPECT_LE(ResidentPages(p, n), 2);  // the two partial pages at its ends (before they are read)
    }
    EXPECT_EQ(std::count(p, p + n, 0), ptrdiff_t(n));
    DosResetArena();
  }
}

TEST(MachineState, SharedAreaIsSeenThroughTheSameFarAddressInAChild) {
  ASSERT_EQ(MachineCreate(), 0);
  ASSERT_TRUE(MachinePresent());
  EXPECT_EQ(PeekD(SharedFar(kSysVarsOff + 0x16)), SharedFar(kCdsOff));
  PokeW(SharedFar(kLauncherConvOff), 0xBEEF);
  pid_t pid = fork();
  if (pid == 0) {
    // The child sees the parent's word and answers through the same place.
    bool ok = PeekW(SharedFar(kLauncherConvOff)) == 0xBEEF;
    PokeW(SharedFar(kLauncherConvOff + 2), ok ? 1 : 2);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(PeekW(SharedFar(kLauncherConvOff + 2)), 1);
}

}  // namespace
}  // namespace platform
