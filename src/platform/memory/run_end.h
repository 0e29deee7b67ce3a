// A run of the file manager tells the launcher that it is over just before
// its process ends: the launcher then gives the terminal back and ends (or
// goes on with the commands handed over) while the kernel is still taking
// the finished process apart, instead of after it. The word is one byte, the
// exit code, written into a pipe whose descriptor the launcher names in
// ZOL_RUN_END_FD for that run alone.
#pragma once

namespace platform {

constexpr char kRunEndVariable[] = "ZOL_RUN_END_FD";

// Takes the pipe out of the environment and closes it on exec, so that
// only this process can say its run is over; at the start, before anything
// is spawned. SayRunOver does it too when it was not done.
void HoldRunEnd();
// Says `code` to the launcher (nothing without a launcher that listens).
void SayRunOver(int code);
// Says `code` and ends the process with it, without running anything more
// of the program (no handlers, no destructors; signals are held off before
// the word goes out, so nothing can write after it). The processor is
// offered once before the end, so that the terminal gets the last output
// before the kernel takes the process apart.
[[noreturn]] void EndRun(int code);

}  // namespace platform
