#include "core/launcher_access.h"

#include <cstdlib>
#include <string>

#include "core/panelstate.h"
#include "ems/ems.h"
#include "platform/console/console.h"
#include "platform/sjis/sjis.h"
#include "platform/terminal/terminal.h"

namespace zol {

namespace {

// The launcher's state is gone: nothing the file manager does can reach it
// any more, so it ends (the launcher reports the failed run).
[[noreturn]] void LauncherLost() {
  platform::TerminalClose();
  platform::ConsoleWrite(std::string(platform::Sj("ランチャーの EMS ページが失われたので終了します。")) + "\r\n");
  std::exit(kLauncherLostExitCode);
}

constexpr uint32_t kEmsPageBytes = 16384;
constexpr uint16_t kFramePages = 4;

uint32_t g_Accesses = 0;

}  // namespace

uint32_t LauncherAccessCount() { return g_Accesses; }

uint32_t LauncherBlockBytes() {
  if (!g_Panel.ems.inUse) return kEmsPageBytes;
  const uint16_t pages = g_Panel.ems.launcherPages < kFramePages ? g_Panel.ems.launcherPages : kFramePages;
  return kEmsPageBytes * pages;
}

LauncherAccess::LauncherAccess(Extent extent) : extent_(extent) {
  ++g_Accesses;
  bool mapped = extent_ == kAllPages ? EmsMapLauncher(g_Panel.ems) : EmsMapLauncherFirst(g_Panel.ems);
  if (!mapped) LauncherLost();
}

LauncherAccess::~LauncherAccess() {
  if (extent_ == kAllPages) EmsUnmapLauncher(g_Panel.ems);
  else EmsUnmapLauncherFirst(g_Panel.ems);
}

}  // namespace zol
