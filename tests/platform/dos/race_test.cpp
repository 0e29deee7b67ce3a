// Another process swaps a directory of the drive for a link to outside it
// while the services go through that directory: nothing outside may be read,
// listed, created, copied over or removed.
#include <atomic>
#include <chrono>
#include <thread>

#include "dos_fixture.h"

namespace platform::testing {
namespace {

TEST_P(DosKernelTest, ADirectorySwappedForALinkNeverLeadsOutOfTheDrive) {
  fs::create_directories(C("SUB"));
  Write(C("SUB/FILE.TXT"), "inside");
  const std::string out = base_ + "/outside";
  fs::create_directories(out);
  Write(out + "/FILE.TXT", "outside!");
  Write(out + "/SECRET.TXT", "s");
  Write(out + "/VICTIM.TXT", "v");
  ASSERT_EQ(symlink(out.c_str(), C("SWAP").c_str()), 0);

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop) renameat2(AT_FDCWD, C("SUB").c_str(), AT_FDCWD, C("SWAP").c_str(), RENAME_EXCHANGE);
  });
  int reached = 0, escaped = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int i = 0; i < 4000 && std::chrono::steady_clock::now() < until; ++i) {
    uint16_t h, n;
    char buf[16];
    if (DosOpen("C:\\SUB\\FILE.TXT", kOpenRead, &h) == 0) {
      ASSERT_EQ(DosRead(h, buf, sizeof buf, &n), 0);
      DosClose(h);
      ++reached;
      escaped += std::string(buf, n) != "inside";
    }
    DosDta dta{};
    for (int r = DosFindFirst("C:\\SUB\\*.*", 0x37, &dta); r == 0; r = DosFindNext(&dta))
      escaped += std::string(dta.name) == "SECRET.TXT";
    if (DosFindFirst("C:\\SUB\\FILE.TXT", 0x37, &dta) == 0) escaped += dta.size != 6;
    DosDelete("C:\\SUB\\VICTIM.TXT");
    if (DosCreate("C:\\SUB\\NEW.TXT", 0, &h) == 0) {
      DosClose(h);
      escaped += fs::exists(out + "/NEW.TXT");
      DosDelete("C:\\SUB\\NEW.TXT");
    }
    DosSetAttributes("C:\\SUB\\SECRET.TXT", kAttrReadOnly);
    // A copy into the directory: its temporary, its putting in place, the
    // same-file test and the host facts of a source that exists only outside.
    if (DosCreateTemporary("C:\\SUB\\FILE.TXT", &h) == 0) {
      DosWriteTemporary(h, "inside", 6, &n);
      escaped += DosCarryHostFacts("C:\\SUB\\SECRET.TXT", h) == 0;
      DosCommitTemporary(h);
    }
    if (DosCreateTemporary("C:\\SUB\\COPY.TXT", &h) == 0) {
      DosWriteTemporary(h, "copy", 4, &n);
      if (DosCommitTemporary(h) == 0) DosDelete("C:\\SUB\\COPY.TXT");
    }
    escaped += DosIsSameFile("C:\\SUB\\SECRET.TXT", "C:\\SUB\\SECRET.TXT");
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(escaped, 0);
  EXPECT_GT(reached, 0);  // the directory stayed usable while it was inside
  EXPECT_TRUE(fs::exists(out + "/VICTIM.TXT"));
  EXPECT_FALSE(fs::exists(out + "/NEW.TXT"));
  EXPECT_FALSE(fs::exists(out + "/COPY.TXT"));
  EXPECT_EQ(Read(out + "/FILE.TXT"), "outside!");
  for (const auto& entry : fs::directory_iterator(out))
    EXPECT_NE(entry.path().filename().string().rfind(".zol-copy", 0), 0u) << "a temporary outside";
  EXPECT_TRUE(fs::status(out + "/SECRET.TXT").permissions() == (fs::status(out + "/FILE.TXT").permissions()));
}

INSTANTIATE_TEST_SUITE_P(Kernels, DosKernelTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NewCalls" : "OlderKernel"; });

}  // namespace
}  // namespace platform::testing
