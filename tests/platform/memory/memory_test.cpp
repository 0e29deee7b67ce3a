#include "platform/memory/memory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST_F(Arena, NewBlocksAreZeroed) {
  uint16_t seg;
  ASSERT_EQ(DosAllocate(1, &seg), 0);
  FarPtr(FarAddr(seg, 3))[0] = 0x55;
  ASSERT_EQ(DosFree(seg), 0);
  ASSERT_EQ(DosAllocate(1, &seg), 0);
  EXPECT_EQ(FarPtr(FarAddr(seg, 3))[0], 0);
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
