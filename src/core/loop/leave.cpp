#include "core/loop/leave.h"

#include <cstring>
#include <string>

#include "common/configblock.h"
#include "core/banner.h"
#include "core/launcher_access.h"
#include "core/panelstate.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/terminal/terminal.h"
#include "screen/textscreen.h"

namespace zol {

void LeaveForLauncher(bool stayHere) {
  platform::DosSetVector(0x24, g_Panel.savedCritVector);
  platform::ConsoleWrite("\x1b[2J");
  platform::ConsoleWrite("\x1b[>1l");
  ShowCursor(1);

  // The saved screen lies past page 0; without it only the block's words are touched.
  LauncherAccess access(Cfg().TextBackup ? LauncherAccess::kAllPages : LauncherAccess::kFirstPage);
  LauncherBlock* lb = Launcher();
  if (Cfg().TextBackup)
    RestoreRect(0, 0, 79, int16_t(g_Panel.screenRows - 1), reinterpret_cast<const uint8_t*>(lb) + kLbSavedScreenOff);
  // On a terminal the program's screen is a screen of its own: closing it
  // brings back the user's screen with the cursor where the launcher left
  // it, which is where the banner goes. Without one the console's own saved
  // cursor stands for it.
  const bool shown = platform::TerminalShown();
  platform::TerminalClose();
  platform::ConsoleWrite(std::string(shown ? "" : "\x1b[u") + TitleBanner() + "\r\n");

  if (!stayHere) {
    std::memcpy(g_Panel.currentPath, lb->startDir, kStartDirSize);
    g_Panel.currentPath[kStartDirSize] = 0;
    char letter = g_Panel.currentPath[0];
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 32);
    if (letter >= 'A' && letter <= 'Z' && g_Panel.currentPath[1] == ':') {
      platform::DosSetCurrentDrive(letter - 'A');
      platform::DosChangeDir(g_Panel.currentPath);
    }
  }
  lb->request = kRequestQuit;
}

}  // namespace zol
