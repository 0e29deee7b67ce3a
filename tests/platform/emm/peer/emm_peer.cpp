// A separate process for the driver tests. Commands:
//   find NAME                      print the handle named NAME
//   alloc NAME PAGES               allocate, name, print the handle
//   read NAME LOGICAL OFFSET LEN   map LOGICAL at physical page 1, print the bytes
//   write NAME LOGICAL OFFSET TEXT map LOGICAL at physical page 1, store TEXT
//   touch                          read the page frame with nothing mapped
// Names are padded with NULs to 8 bytes. Exit code 0 on success, 2 on a
// driver error (its status printed).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/emm/emm.h"

using namespace platform;

namespace {

void Name8(const char* text, uint8_t out[8]) {
  std::memset(out, 0, 8);
  std::memcpy(out, text, std::min<size_t>(8, std::strlen(text)));
}

int Fail(const char* what, uint8_t status) {
  std::printf("%s failed: %02X\n", what, status);
  return 2;
}

int MapByName(const char* name, const char* logical, uint16_t* handle) {
  uint8_t n[8];
  Name8(name, n);
  uint8_t s = EmmFindName(n, handle);
  if (s) return Fail("find", s);
  s = EmmMapPage(*handle, 1, uint16_t(std::atoi(logical)));
  if (s) return Fail("map", s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::string cmd = argv[1];
  uint16_t handle = 0;
  if (cmd == "find" && argc == 3) {
    uint8_t n[8];
    Name8(argv[2], n);
    uint8_t s = EmmFindName(n, &handle);
    if (s) return Fail("find", s);
    std::printf("%u\n", handle);
    return 0;
  }
  if (cmd == "alloc" && argc == 4) {
    uint8_t s = EmmAllocate(uint16_t(std::atoi(argv[3])), &handle);
    if (s) return Fail("alloc", s);
    uint8_t n[8];
    Name8(argv[2], n);
    s = EmmSetName(handle, n);
    if (s) return Fail("name", s);
    std::printf("%u\n", handle);
    return 0;
  }
  if ((cmd == "read" || cmd == "write") && argc == 6) {
    if (int rc = MapByName(argv[2], argv[3], &handle)) return rc;
    uint8_t* page = FarPtr(kEmsFrameFar) + kEmsPageSize + std::atoi(argv[4]);
    if (cmd == "read")
      std::fwrite(page, 1, size_t(std::atoi(argv[5])), stdout);
    else
      std::memcpy(page, argv[5], std::strlen(argv[5]));
    EmmMapPage(handle, 1, kEmsUnmap);
    return 0;
  }
  if (cmd == "touch") {
    volatile uint8_t* frame = FarPtr(kEmsFrameFar);
    std::printf("survived %u\n", frame[0]);
    return 0;
  }
  return 1;
}
