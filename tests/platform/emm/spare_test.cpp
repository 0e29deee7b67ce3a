// A freed handle's pages file is kept, emptied, for the next allocation: the
// pages handed out again read as zeros, and whatever lies under a spare's
// name that is not a plain file of ours is dropped from the directory
// without being followed, opened for writing or emptied.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "emm_test_util.h"
#include "platform/emm/emm.h"

using namespace platform;
using emm_test::EmmTest;

namespace {

namespace fs = std::filesystem;

uint8_t* Physical(int page) { return FarPtr(kEmsFrameFar) + size_t(page) * kEmsPageSize; }

struct stat StatOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int CountSpares(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind("spare.", 0) == 0;
  return n;
}

TEST_F(EmmTest, AFreedHandlesFileComesBackEmptyUnderTheNextHandle) {
  uint16_t h = 0;
  ASSERT_EQ(EmmAllocate(3, &h), kEmsOk);
  const std::string pages = dir_ + "/" + std::to_string(h) + ".pages";
  const ino_t ino = StatOf(pages).st_ino;
  for (int p = 0; p < 3; ++p) {
    ASSERT_EQ(EmmMapPage(h, uint8_t(p), uint16_t(p)), kEmsOk);
    std::memset(Physical(p), 0x5A, kEmsPageSize);
  }
  ASSERT_EQ(EmmFree(h), kEmsOk);

  // The handle is gone at once; its file waits empty, and its mark vouches
  // for no file any more.
  uint16_t pages_left = 0;
  EXPECT_EQ(EmmHandlePages(h, &pages_left), kEmsErrBadHandle);
  EXPECT_EQ(StatOf(pages).st_ino, 0u);
  EXPECT_EQ(StatOf(dir_ + "/spare.0").st_ino, ino);
  EXPECT_EQ(StatOf(dir_ + "/spare.0").st_size, 0);
  EXPECT_EQ(Contents(dir_ + "/" + std::to_string(h) + ".held"), std::string(8, '\0'));
  uint16_t free_pages = 0;
  ASSERT_EQ(EmmFreePages(&free_pages), kEmsOk);
  EXPECT_EQ(free_pages, EmmTotalPages());

  uint16_t again = 0;
  ASSERT_EQ(EmmAllocate(2, &again), kEmsOk);
  const std::string again_pages = dir_ + "/" + std::to_string(again) + ".pages";
  EXPECT_EQ(StatOf(again_pages).st_ino, ino);
  EXPECT_EQ(StatOf(again_pages).st_size, 2 * off_t(kEmsPageSize));
  EXPECT_EQ(CountSpares(dir_), 0);
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(EmmMapPage(again, uint8_t(p), uint16_t(p)), kEmsOk);
    EXPECT_EQ(Physical(p)[0], 0) << "page " << p;
    EXPECT_EQ(Physical(p)[kEmsPageSize - 1], 0) << "page " << p;
  }
  EXPECT_EQ(EmmMapPage(again, 2, 2), kEmsErrLogicalPage);
  // A handle taken from a spare is held like a new one.
  EXPECT_EQ(EmmFreeAbandoned(), 0);
  ASSERT_EQ(EmmFree(again), kEmsOk);
}

TEST_F(EmmTest, WhatIsNoFitSpareIsDroppedUntouchedAndTheNewPagesAreZero) {
  uint16_t first = 0;
  ASSERT_EQ(EmmAllocate(1, &first), kEmsOk);  // makes the directory
  ASSERT_EQ(EmmFree(first), kEmsOk);
  fs::remove(dir_ + "/spare.0");
  const std::string outside = root_ + "/outside";
  const std::string linked = root_ + "/linked";
  WriteFile(outside, "not the driver's");
  WriteFile(linked, "another name of ours");
  struct Case {
    const char* what;
    void (*plant)(const std::string& spare, const std::string& outside, const std::string& linked);
  };
  const Case cases[] = {
      {"a link to a file elsewhere",
       [](const std::string& s, const std::string& o, const std::string&) { ASSERT_EQ(symlink(o.c_str(), s.c_str()), 0); }},
      {"a second name of another file",
       [](const std::string& s, const std::string&, const std::string& l) { ASSERT_EQ(link(l.c_str(), s.c_str()), 0); }},
      {"a FIFO", [](const std::string& s, const std::string&, const std::string&) { ASSERT_EQ(mkfifo(s.c_str(), 0600), 0); }},
      {"a directory", [](const std::string& s, const std::string&, const std::string&) { ASSERT_EQ(mkdir(s.c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant(dir_ + "/spare.0", outside, linked);
    // A spare left with pages (its emptying was cut short) is emptied when taken.
    WriteFile(dir_ + "/spare.1", std::string(kEmsPageSize, 'x'));
    uint16_t h = 0;
    ASSERT_EQ(EmmAllocate(2, &h), kEmsOk);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ + "/spare.0")));
    ASSERT_EQ(EmmMapPage(h, 0, 0), kEmsOk);
    ASSERT_EQ(EmmMapPage(h, 1, 1), kEmsOk);
    EXPECT_EQ(Physical(0)[0], 0);
    EXPECT_EQ(Physical(1)[0], 0);
    EXPECT_EQ(Contents(outside), "not the driver's");
    EXPECT_EQ(Contents(linked), "another name of ours");
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().extension() != ".pages") continue;
      EXPECT_TRUE(fs::is_regular_file(e.symlink_status())) << e.path();
    }
    ASSERT_EQ(EmmFree(h), kEmsOk);
    fs::remove(dir_ + "/spare.0");
  }
}

TEST_F(EmmTest, OnlyAFewSparesAreKept) {
  uint16_t handles[6] = {};
  for (uint16_t& h : handles) ASSERT_EQ(EmmAllocate(1, &h), kEmsOk);
  for (uint16_t h : handles) ASSERT_EQ(EmmFree(h), kEmsOk);
  EXPECT_EQ(CountSpares(dir_), 4);
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().extension(), ".pages") << e.path();
}

}  // namespace
