// The main entry of ZOLMAIN.EXE: argument check, start-up, the run, leaving.
#pragma once

namespace zol {

// Exit code: 255 when not started by the launcher, else 0.
int ZolMain(int argc, char** argv);

// RunFileManager results.
constexpr int kRunQuit = 0;        // the user quit (or start-up failed): request 0 written
constexpr int kRunHandedOver = 1;  // a command list was handed to the launcher
constexpr int kRunRefused = 2;     // the launcher's data cannot be reached

// Everything after the machine is there: StartUp with the critical-error
// handler, the drive named on the command line, the main loop, and leaving
// for the launcher. argv[0] is the DOS path of ZOLMAIN.EXE.
int RunFileManager(int argc, const char* const* argv);

}  // namespace zol
