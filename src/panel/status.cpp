#include <cstdio>
#include <cstring>
#include <string>

#include "core/launcher_access.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "panel/pathline.h"
#include "panel/pathline_names.h"
#include "panel/textformat.h"
#include "panel/view.h"
#include "platform/dos/dos.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

// The options as last read, and the count of launcher accesses just after
// that read: a cursor move asks several times and changes nothing.
struct ViewCopy {
  bool read = false;
  uint16_t options = 0;
  uint32_t accesses = 0;
};
ViewCopy g_View;

}  // namespace

uint16_t ViewOptions() {
  if (!g_View.read || g_View.accesses != LauncherAccessCount()) {
    {
      LauncherAccess access(LauncherAccess::kFirstPage);
      g_View.options = Launcher()->viewOptions;
    }
    g_View.accesses = LauncherAccessCount();
    g_View.read = true;
  }
  return g_View.options;
}

uint64_t CurrentDriveFreeBytes() {
  platform::DosFreeSpaceExact exact{};
  int drive = g_Panel.currentPath[0] - 'A' + 1;
  if (platform::DosGetFreeSpaceExact(drive, &exact) != 0) return 0;
  return exact.available_bytes;
}

void PathLineText(char* out) {
  char pattern[kPatternSize];
  pattern[0] = 0;
  if (ViewOptions() & kViewPatternInPath) {
    std::memcpy(pattern, g_Panel.filePattern, kPatternSize);
    pattern[kPatternSize - 1] = 0;
    LowerAsciiSjis(pattern);
  }
  ComposePathLine(pattern, out);
}

namespace {

// `more`: the count is of the first files only ("2047+").
void DrawTotal(int16_t x, const char* label, int count, uint64_t bytes, bool more = false) {
  // A total that does not fit its 11 cells goes into units: cut, it would
  // read as a smaller figure.
  char grouped[kThousandsSize];
  FormatBytesToFit(bytes, 11, grouped);
  char text[64];
  std::snprintf(text, sizeof text, "%s%4d%cFiles%11.11s Bytes", label, count, more ? '+' : ' ', grouped);
  PutText(x, int16_t(g_Panel.fileHeight + 2), text);
}

}  // namespace

void ShowStatus(int16_t pane, uint16_t parts) {
  if (parts == 0) {
    PaneRect r = PaneRectOf(pane == kTreePane ? kTreePane : kFilePane);
    ClearRect(r.x1, r.y1, r.x2, int16_t(r.y1 + r.height - 1));
    if (pane == kTreePane) return;
    parts = kStatusAll;
  }
  if (pane != kFilePane) return;  // only the file pane has status texts
  if (parts & kStatusPath) {
    char text[kPathLineSize];
    PathLineText(text);
    BlankRect(1, 1, 79, 1);
    ShowPathLine(text);
    parts |= kStatusFree;
  }
  if (parts & kStatusExist) DrawTotal(2, "Exist", g_FileList.count, g_FileList.byteTotal, g_FileList.cut);
  if (parts & kStatusMarked) DrawTotal(38, "Marked", g_Panel.markCount, g_Panel.markedBytes);
  if (parts & kStatusFree) {
    char grouped[kThousandsSize];
    FormatBytesToFit(CurrentDriveFreeBytes(), 13, grouped);
    char text[32];
    std::snprintf(text, sizeof text, "Free%13.13s Bytes", grouped);
    PutText(56, 1, text);
  }
}

}  // namespace zol
