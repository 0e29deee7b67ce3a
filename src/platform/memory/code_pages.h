// A program that only waits need not keep in its page tables the pages of
// its own code and read-only data that its start touched: they are let go
// (the page cache keeps them) and come back from the file, a page at a time,
// as the program runs again. The launcher does it while a program it started
// runs; the file manager once, when its first frame is out (what a key needs
// comes back with the key, the start's own code stays away).
#pragma once

namespace platform {

// Lets go of the program's own read-only and code pages (never the writable
// ones, whose contents only the process has; never a library's, which other
// processes share).
void ReleaseCodePages();

}  // namespace platform
