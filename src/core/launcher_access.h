// Mapping around accesses to the LauncherBlock. With EMS the block lies in
// the launcher's pages, inaccessible unless mapped: a single field access
// maps page 0, the larger pieces of work (start-up, hand-over, leaving) map
// every page. Without EMS nothing is mapped.
//
// The launcher's pages can go while the program runs (its handle file
// removed or cut short): a mapping that fails ends the run at once, with a
// message and the terminal given back, instead of touching an unmapped frame.
#pragma once
#include <cstdint>

namespace zol {

// The exit code of a run whose launcher pages have gone.
constexpr int kLauncherLostExitCode = 3;

// Bytes of the LauncherBlock reachable while all its pages are mapped: one
// block of 16,384 bytes without EMS, else the launcher's pages that the
// page frame holds.
uint32_t LauncherBlockBytes();

// How many accesses have begun. Every change to the block is made inside
// one, so a field read in an access still holds while this count has not
// moved since: the copy saves mapping the page again for a read.
uint32_t LauncherAccessCount();

class LauncherAccess {
 public:
  enum Extent { kFirstPage, kAllPages };
  explicit LauncherAccess(Extent extent);
  ~LauncherAccess();
  LauncherAccess(const LauncherAccess&) = delete;
  LauncherAccess& operator=(const LauncherAccess&) = delete;

 private:
  Extent extent_;
};

}  // namespace zol
