// Leaving for the launcher when the user quits (and after a failed start-up).
#pragma once

namespace zol {

// Puts the machine back as the user had it before the first start: the
// interrupt 24h vector, the function-key line, the cursor, the saved screen,
// the banner at the launcher's saved cursor (the terminal is given back
// first, so that the banner stands on the user's screen) and, unless
// `stayHere` (the quit answer Q), the start directory. Writes request 0 for
// the launcher.
void LeaveForLauncher(bool stayHere);

}  // namespace zol
