// Mapping around accesses to the LauncherBlock. With EMS the block lies in
// the launcher's pages, inaccessible unless mapped: a single field access
// maps page 0, the larger pieces of work (start-up, hand-over, leaving) map
// every page. Without EMS nothing is mapped.
#pragma once

namespace zol {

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
