// What the drive selection asks for while an operation waits for its
// destination: the header over the top row and the drive dialog whose
// message names the destination. The plain selection (L, f1) has neither
// header nor destination message.
#pragma once
#include <cstdint>

namespace zol {

// The drive dialog for `pending` (PendingOp): copy (bit 0), else move
// (bit 1), else unpack (bit 4), else the plain one.
int DriveDialogFor(uint16_t pending);

// For a pending copy, move or unpack, writes the destination prompt and the
// abort note over the whole top row in Color_Title with blink; it stays
// until the title banner is drawn again. False (nothing written) otherwise.
bool DriveSelectHeader(uint16_t pending);

}  // namespace zol
