// HandOver: the command line made, finished by the user where the command
// asks for it, expanded into the command list; the panel written beside it,
// and the screen left for the launcher.
#include "commands/handover.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/command_list.h"
#include "commands/command_list_parts.h"
#include "commands/macro_list.h"
#include "commands/panel_fields.h"
#include "common/configblock.h"
#include "core/launcher_access.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "panel/textformat.h"
#include "panel/view.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "platform/terminal/terminal.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

// The cursor file's name with every "$" written twice, so that the
// expansion gives it back as it is.
std::string CursorNameForTemplate(int16_t row) {
  const int16_t entry = row >= 0 && row < kMaxPaneRows ? g_RowTable[row] : kNoEntry;
  if (entry < 0 || entry >= g_FileList.count) return "";
  std::string out;
  for (const char* p = EntryAt(entry).name; *p; ++p) {
    out += *p;
    if (*p == '$') out += '$';
  }
  return out;
}

// Into the command line, cut at a character boundary to its 160 bytes.
void SetCommandLine(const std::string& text) {
  size_t n = 0;
  for (size_t len; n < text.size() && n + (len = platform::SjisCharLen(text, n)) <= size_t(kCommandLineChars);)
    n += len;
  std::memcpy(CommandLine(), text.data(), n);
  CommandLine()[n] = 0;
}

bool Blank(const char* line) {
  for (; *line; ++line)
    if (*line != ' ') return false;
  return true;
}

// The action's command line and the request it hands over with.
int16_t RequestFor(int16_t action, int16_t pane) {
  std::string line = CommandLine();
  int16_t request = kRequestRunList;
  switch (action) {
    case kHandOverSaver:
      request = kRequestRunListView;
      break;
    case kHandOverEdit:
    case kHandOverView:
      request = kRequestRunListView;
      if (action == kHandOverEdit && g_Panel.markCount > 0) line += "$_";
      else if (pane == kFilePane) line += "$c";
      else line += "$i\"" + std::string(platform::Sj("ファイル名")) + "\"";
      break;
    case kHandOverShell:
      request = kRequestShell;
      line = "command";
      break;
    default:
      break;
  }
  SetCommandLine(line);
  return request;
}

// After an unpack with PathRestore: back to the directory it started from.
std::vector<std::string> ReturnLines(int16_t action) {
  if (action != kHandOverUnpack || Cfg().PathRestore == 0 || SavedDir[0] == 0) return {};
  char drive[8], cd[kPathSize + 8];
  std::snprintf(drive, sizeof drive, "%2.2s", SavedDir);
  std::snprintf(cd, sizeof cd, "cd %s", SavedDir + 2);
  return {drive, cd};
}

void LeaveScreen(int16_t action) {
  platform::DosSetVector(0x24, g_Panel.savedCritVector);
  platform::ConsoleWrite("\x1b[2J");
  platform::ConsoleWrite("\x1b[>1l");
  ShowCursor(1);
  if (action != kHandOverShell) return;
  // On a terminal the program's screen goes away with it: the hint must
  // stand on the user's own screen, where the shell starts.
  platform::TerminalClose();
  platform::ConsoleWrite("\x1b[2J");
  platform::ConsoleWrite(std::string(platform::Sj(kShellHintUtf8)) + "\r\n");
}

}  // namespace

char* CommandLine() { return Dialog(kDlgCommand)->items.input->text; }

int16_t HandOver(int16_t action, int16_t pane, int16_t row, const char* text) {
  std::string line;
  if (action == kHandOverExec && pane == kFilePane) line = CursorNameForTemplate(row);
  if (ViewOptions() & kViewLowerCase) LowerAsciiSjis(line.data(), line.size());
  if (text) line = std::string(text) + " ";
  SetCommandLine(line);
  if (action == kHandOverExec) {
    if (RunDialog(Dialog(kDlgCommand)) != kDialogAccepted || Blank(CommandLine())) return kNotHandedOver;
  }
  const int16_t request = RequestFor(action, pane);
  std::string list;
  if (ExpandCommandList(pane, row, ReturnLines(action), &list) != kListBuilt) return kNotHandedOver;
  {
    LauncherAccess access(LauncherAccess::kAllPages);
    LauncherBlock* lb = Launcher();
    WritePanelFields(lb, pane, row);
    lb->request = request;
    StoreCommandList(lb, list);
  }
  CloseMacroList();
  LeaveScreen(action);
  return kHandedOver;
}

}  // namespace zol
