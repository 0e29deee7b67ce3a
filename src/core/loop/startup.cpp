#include "core/loop/startup.h"

#include "commands/panel_fields.h"
#include "core/loop/mainloop.h"
#include "core/panelstate.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/history.h"
#include "panel/panes.h"
#include "viewers/quickview.h"

namespace zol {

int StartUp(int argc, const char* const* argv) {
  const int started = SetUpProgramState(argc, argv);
  if (started == kStartUpNoLauncher) return started;
  BindHistoryPage(&g_Panel.ems);
  BindDialogLayout(&g_Panel.screenRows);
  BindMacroCursor(&g_Loop.macroCursor);
  if (started != kStartUpReady) return started;
  InstallQuickViewer();
  DrawEmptyFrame();
  return kStartUpReady;
}

}  // namespace zol
