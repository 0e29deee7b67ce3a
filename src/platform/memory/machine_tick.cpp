/*
 * Keeps one optional hook; without it a tick does nothing.
 */
#include "platform/memory/machine_tick.h"

namespace platform {
namespace {
MachineTickHook g_hook = nullptr;
}

void SetMachineTickHook(MachineTickHook hook) { g_hook = hook; }
void MachineTick() {
  if (g_hook) g_hook();
}

}  // namespace platform
