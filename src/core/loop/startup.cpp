/*
 * Sets up the program state, then binds history and dialogs to g_Panel even when memory ran out;
 * only a missing launcher returns before that.
 */
#include "core/loop/startup.h"

#include "core/panelstate.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/history.h"
#include "panel/panes.h"

namespace zol {

int StartUp(int argc, const char* const* argv) {
  const int started = SetUpProgramState(argc, argv);
  if (started == kStartUpNoLauncher) return started;
  BindHistoryPage(&g_Panel.ems);
  BindDialogLayout(&g_Panel.screenRows);
  if (started != kStartUpReady) return started;
  DrawEmptyFrame();
  return kStartUpReady;
}

}  // namespace zol
