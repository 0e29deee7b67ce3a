/*
 * Creates or joins the machine state, a memory file in two parts: the first is laid over a fixed
 * stretch of the DOS address space, the second is mapped wherever the host chooses. MachineCreate
 * fills in the first values and exports the descriptor number; MachineAttach reads that number in
 * a child. Both map through MapState, which sets g_host, the pointer the other functions test.
 */
#include "platform/memory/machine_state.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

constexpr char kMagic[8] = {'Z', 'O', 'L', 'M', 'A', 'C', 'H', 0};
constexpr const char* kFdVar = "ZOL_MACHINE_FD";
uint8_t* g_host = nullptr;

int MapState(int fd) {
  // MAP_FIXED replaces the private pages at linear 10000h, so whatever this process stored there
  // before is gone.
  void* dos = mmap(LinearPtr(uint32_t(kSharedSeg) << 4), kSharedDosSize, PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_FIXED, fd, 0);
  if (dos == MAP_FAILED) return -1;
  void* host = mmap(nullptr, kSharedHostSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, kSharedDosSize);
  if (host == MAP_FAILED) return -1;
  g_host = static_cast<uint8_t*>(host);
  return 0;
}

}  // namespace

int MachineCreate() {
  int fd = memfd_create("zol-machine", 0);  // no CLOEXEC: the child inherits it
  if (fd < 0) return -1;
  // The file needs its size before it is used: touching a mapped page beyond its end raises
  // SIGBUS.
  if (ftruncate(fd, off_t(kSharedDosSize + kSharedHostSize)) != 0 || MapState(fd) != 0) {
    close(fd);
    return -1;
  }
  std::memcpy(FarPtr(SharedFar(kMachineMagicOff)), kMagic, sizeof kMagic);
  PokeD(SharedFar(kSysVarsOff + 0x16), SharedFar(kCdsOff));
  PokeW(SharedFar(kWordCurrentDrive), 0);
  PokeW(SharedFar(kWordLastDrive), 26);
  PokeW(SharedFar(kWordDosVersion), 0x0005);
  PokeD(SharedFar(kDwordCreatorPid), uint32_t(getpid()));
  // Exported last, so a failed creation leaves no new variable behind.
  setenv(kFdVar, std::to_string(fd).c_str(), 1);
  return 0;
}

int MachineAttach() {
  if (g_host) return 0;
  const char* v = getenv(kFdVar);
  if (!v || !*v) return -1;
  char* end = nullptr;
  long fd = std::strtol(v, &end, 10);
  // Refuses trailing characters and a number that is not an open descriptor here.
  if (*end || fd < 0 || fcntl(int(fd), F_GETFD) < 0) return -1;
  if (MapState(int(fd)) != 0) return -1;
  if (std::memcmp(FarPtr(SharedFar(kMachineMagicOff)), kMagic, sizeof kMagic) != 0) return -1;
  return 0;
}

int MachineFollowCreator() {
  if (!g_host) return -1;
  pid_t creator = pid_t(PeekD(SharedFar(kDwordCreatorPid)));
  if (creator == getpid()) return 0;
  if (prctl(PR_SET_PDEATHSIG, SIGHUP) != 0) return -1;
  // The creator started us; when it has ended before the signal was asked
  // for, we have another parent already (it may not have been reaped yet,
  // so its process id alone says nothing).
  return getppid() == creator ? 0 : -1;
}

bool MachinePresent() { return g_host != nullptr; }
uint8_t* MachineHostArea() { return g_host; }

}  // namespace platform
