// Delivering critical errors to the installed 24h handler, and turning host
// errors into MS-DOS error codes.
#pragma once
#include <cstdint>
#include <functional>

namespace platform::dosimpl {

// Calls the handler for a critical error on `drive` (0 = A). True when the
// answer is retry; false for fail (and for everything else, and without a handler).
bool AskRetry(int drive, uint16_t crit_number, uint16_t area_rw);

// The critical error number MS-DOS would report for a host errno, -1 when
// it is an ordinary failure.
int CriticalOf(int err, bool writing);

// An ordinary host failure as an MS-DOS error code; `missing` is what ENOENT
// means at this place (2 for the last component, 3 for a directory).
int DosErrorOf(int err, int missing = 2);

// Runs op (0, or an errno) until it succeeds, fails in an ordinary way, or a
// critical error is answered fail. 0; the MS-DOS error code of the critical
// error (13h + number); or -1 with *err set.
int HostCall(int drive, uint16_t area_rw, const std::function<int()>& op, int* err);

// The drive must not be write-protected (a read-only drive, or one of its
// SUBST drives): raises 00h until the handler fails it. 0 or 13h.
int CheckWritable(int drive, uint16_t area);

}  // namespace platform::dosimpl
