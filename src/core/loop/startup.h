// StartUp: every run of ZOLMAIN begins here. It sets up the program state
// (core/startstate.h), binds the dialogs to it (input history on the EMS
// history page, centred in the layout's rows) and draws the empty frame.
#pragma once
#include "core/startstate.h"

namespace zol {

// kStartUpReady, kStartUpNoMemory or kStartUpNoLauncher.
int StartUp(int argc, const char* const* argv);

}  // namespace zol
