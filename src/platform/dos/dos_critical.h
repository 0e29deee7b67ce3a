// Interrupt vectors 25h/35h for 24h and the critical errors delivered through
// it. The handler runs inside the failing service, before it returns.
#pragma once
#include <cstdint>

namespace platform {

// Information word (AX on entry to 24h):
//   AL  drive number (0 = A)
//   AH  bit 0 write (1) / read (0); bits 1-2 area (0 DOS, 1 FAT, 2 directory,
//       3 data); bit 3 fail allowed (always set here); bit 4 retry allowed;
//       bit 5 ignore allowed; bit 7 0 = disk error
constexpr uint16_t kCritWrite = 0x0100;
constexpr uint16_t kCritAreaDos = 0x0000;
constexpr uint16_t kCritAreaFat = 0x0200;
constexpr uint16_t kCritAreaDirectory = 0x0400;
constexpr uint16_t kCritAreaData = 0x0600;
constexpr uint16_t kCritFailAllowed = 0x0800;
constexpr uint16_t kCritRetryAllowed = 0x1000;
constexpr uint16_t kCritIgnoreAllowed = 0x2000;

// Critical error numbers (low byte of DI).
constexpr uint16_t kCritWriteProtect = 0x00;
constexpr uint16_t kCritUnknownUnit = 0x01;
constexpr uint16_t kCritNotReady = 0x02;
constexpr uint16_t kCritWriteFault = 0x0A;
constexpr uint16_t kCritReadFault = 0x0B;
constexpr uint16_t kCritGeneralFailure = 0x0C;

// Answers of the handler (AL on return).
constexpr int kCritIgnore = 0;
constexpr int kCritRetry = 1;
constexpr int kCritAbort = 2;
constexpr int kCritFail = 3;

// handler(information word, error number, device header far address) -> answer.
// Retry repeats the host operation (and calls the handler again if it fails
// again); fail makes the service return 13h + error number. Ignore is not
// offered and counts as fail; abort also counts as fail, so that a program is
// never ended inside a half-done call.
using DosCriticalHandler = int (*)(uint16_t info, uint16_t error, uint32_t device);

// 25h / 35h. Only vector 24h is kept (one slot per process); with no handler
// installed a critical error fails the call. DosSetVector returns 0, or
// kDosErrInvalidFunction for another vector.
int DosSetVector(uint8_t vector, DosCriticalHandler handler);
DosCriticalHandler DosGetVector(uint8_t vector);

}  // namespace platform
