#include "core/launcher_access.h"

#include "core/panelstate.h"
#include "ems/ems.h"

namespace zol {

LauncherAccess::LauncherAccess(Extent extent) : extent_(extent) {
  if (extent_ == kAllPages) EmsMapLauncher(g_Panel.ems);
  else EmsMapLauncherFirst(g_Panel.ems);
}

LauncherAccess::~LauncherAccess() {
  if (extent_ == kAllPages) EmsUnmapLauncher(g_Panel.ems);
  else EmsUnmapLauncherFirst(g_Panel.ems);
}

}  // namespace zol
