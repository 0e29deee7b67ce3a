// The questions of a transfer of marked files. Each is asked again while it
// is left with ESC unless said otherwise.
#pragma once
#include <cstdint>

namespace zol {

// Same name: 0 newer only (T), 1 overwrite all (U), 2 none (N); -1 for ESC.
int16_t AskSameName();
// A write-protected destination: 0 overwrite, 1 do not.
int16_t AskOverwriteReadOnly();

enum class DiskFullAnswer { Retry, Stop, ChangeDisk };
DiskFullAnswer AskDiskFull();

// "Reset the marks?": on Y every mark goes.
void AskResetMarks();

}  // namespace zol
