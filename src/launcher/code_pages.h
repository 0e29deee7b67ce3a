// While a program it started runs, the launcher only waits. The pages of its
// own code and read-only data that its start touched need not stay in its
// page tables meanwhile: they are let go (the page cache keeps them) and come
// back from the file, a page at a time, when the launcher runs again.
#pragma once

namespace launcher {

// Lets go of the launcher's own read-only and code pages (never the
// writable ones, whose contents only the process has).
void ReleaseCodePages();

}  // namespace launcher
