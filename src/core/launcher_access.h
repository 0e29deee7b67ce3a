// Mapping around accesses to the LauncherBlock. With EMS the block lies in
// the launcher's pages, inaccessible unless mapped: a single field access
// maps page 0, the larger pieces of work (start-up, hand-over, leaving) map
// every page. Without EMS nothing is mapped.
//
// The launcher's pages can go while the program runs (its handle file
// removed or cut short): a mapping that fails ends the run at once, with a
// message and the terminal given back, instead of touching an unmapped frame.
#pragma once

namespace zol {

// The exit code of a run whose launcher pages have gone.
constexpr int kLauncherLostExitCode = 3;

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
