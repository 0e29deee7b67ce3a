// A tick of the machine during long work: the MS-DOS services call it on
// every service, as the timer interrupt would run beside a real program, so
// that the display is drawn at most every few milliseconds even while the
// program does not poll the keyboard. The terminal installs the hook.
#pragma once

namespace platform {

using MachineTickHook = void (*)();
void SetMachineTickHook(MachineTickHook hook);
void MachineTick();

}  // namespace platform
