// Disk errors that MS-DOS reports through interrupt 24h: CritErrHandler asks
// the user, in the program's own dialog, whether to retry or to give up, and
// leaves what happened for the command that made the call.
//
// CritErrCode (PanelState) is 0 until a critical error is reported, then its
// MS-DOS number + 1; only the handler sets it and only the commands that look
// at it clear it. CritErrAnswer keeps the user's last answer: 0 retry, 1 abort.
#pragma once
#include <cstdint>

namespace zol {

constexpr uint8_t kCritAnswerRetry = 0;
constexpr uint8_t kCritAnswerAbort = 1;

extern uint8_t CritErrAnswer;

// The handler behind interrupt 24h (a platform::DosCriticalHandler): returns
// 1 retry, 3 fail (the call returns an error) or 2 abort, as MS-DOS expects.
int CritErrHandler(uint16_t info, uint16_t error, uint32_t device);

// The message the dialog shows for an error number (the low byte of DI):
// one of the 13 of the table, or a general one for the numbers beyond it.
const char* CritErrMessage(uint16_t error);

// For a command after an MS-DOS call that may have met a disk error: -1 when
// none was reported; otherwise the report is taken (CritErrCode back to 0)
// and the answer given (kCritAnswerRetry or kCritAnswerAbort).
int TakeCritErr();

// Whether a disk error was reported and not yet taken, answered with abort
// (the report stays for the command that takes it).
bool CritErrAborted();

// A drive the user has given up on ("not ready", answered with abort) is not
// asked about again while the same action goes on: every call after it that
// meets the same error fails at once, so that the abort reaches the drive
// selection instead of a dialog for each call. The main loop's next wait for
// a key, or another drive chosen, starts a new action.
void CritErrNewAction();

}  // namespace zol
