// The machine a benchmark runs the file manager on: drive C: over a host
// directory, the shipped settings (changed as the benchmark asks), StartUp
// as the launcher runs it.
#pragma once
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/loop/startup.h"
#include "core/panelstate.h"
#include "platform/dos/dos.h"
#include "platform/memory/machine_state.h"
#include "platform/memory/memory.h"
#include "platform/vram/vram.h"
#include "tree/dirtree.h"

namespace zol::bench {

inline void StartOn(const std::filesystem::path& host, void (*settings)(ConfigBlock&) = nullptr) {
  static bool made = platform::MachineCreate() == 0;
  if (!made) std::abort();
  platform::DriveConfig c;
  c.present = true;
  c.host_root = host.string();
  platform::DosMapDrive(2, c);
  platform::DosSetCurrentDrive(2);
  platform::DosChangeDir("C:\\");
  Cfg() = ShippedConfig();
  if (settings) settings(Cfg());
  platform::DosResetArena();
  platform::VramSetConsole(25, false);
  const uint32_t block = platform::SharedFar(platform::kLauncherConvOff);
  std::memset(platform::FarPtr(block), 0, kLbMinSize);
  const std::string h = "32767", b = std::to_string(block);
  const char* argv[] = {"Z:\\ZOLMAIN.EXE", h.c_str(), b.c_str(), nullptr};
  if (StartUp(3, argv) != 0) std::abort();
}

// The machine with the largest file list and tree, the tree not loaded.
inline void StartWithLargestLists(const std::filesystem::path& host) {
  StartOn(host, [](ConfigBlock& c) {
    c.FilesMax = kFilesMaxLimit;
    c.TreeMax = kTreeMaxLimit;
  });
  MarkTreeNotLoaded();
}

}  // namespace zol::bench
