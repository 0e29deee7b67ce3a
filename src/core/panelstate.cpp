/*
 * Holds the global panel state and turns the launcher block's far address into a pointer.
 */
#include "core/panelstate.h"

#include "platform/memory/memory.h"

namespace zol {

PanelState g_Panel;
char SavedDir[kPathSize];
platform::DosCriticalHandler g_CritErrHandler = nullptr;

LauncherBlock* Launcher() { return reinterpret_cast<LauncherBlock*>(platform::FarPtr(g_Panel.launcherBlock)); }

}  // namespace zol
