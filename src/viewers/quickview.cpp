/*
 * Shows the start of one file in a window over the tree pane. QuickViewOpen works out the geometry
 * and keeps it in g_Viewer beside the window; QuickViewShow reads, blanks and writes by that
 * stored copy, so changed settings count only from the next open. Archives are tried as a listing
 * first, and whatever is not listed is dumped as text from the bytes already read.
 * InstallQuickViewer hooks this up to the file list through ShowEntry.
 */
#include "viewers/quickview.h"

#include <cstring>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "panel/textformat.h"
#include "panel/view.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"
#include "screen/window.h"
#include "viewers/archive_listing.h"
#include "viewers/lzh_reader.h"
#include "viewers/text_dump.h"

namespace zol {

namespace {

constexpr int16_t kFullWidth = 37;  // text cells with the wide tree pane
constexpr char kTitle[] = "<< Quick Viewer >>";
constexpr int16_t kTitleHalf = 9;
constexpr char kNameLine[] = "(              )";
constexpr int16_t kNameLineHalf = 7;
constexpr int kNameAt = 2;  // the name's first cell in the name line

struct Viewer {
  Window* window = nullptr;
  QuickViewGeometry geometry{};
};
Viewer g_Viewer;

// The bytes the dump looks at: as many as the largest window can show.
uint8_t g_Bytes[kMaxPaneRows * kFullWidth];

bool LowerCase() { return (ViewOptions() & kViewLowerCase) != 0; }

// The text after the last backslash, a trail byte 5Ch not taken for one.
const char* LastName(const char* path) {
  // A path without a backslash comes back whole, a drive letter included.
  const char* name = path;
  for (size_t i = 0, len = std::strlen(path); i < len; i += platform::SjisCharLen(path, i))
    if (path[i] == '\\' && platform::SjisCharLen(path, i) == 1) name = path + i + 1;
  return name;
}

// The three characters after the name's first ".", compared without case.
bool HasExtension(const char* name, const char* extension) {
  const char* dot = std::strchr(name, '.');
  if (!dot) return false;
  // A shorter extension ends the loop at its terminator, which matches no letter, so nothing
  // behind it is read. Only three characters count: "A.LZHX" passes for "LZH". `extension` must be
  // in capitals.
  for (int i = 0; i < 3; ++i) {
    char c = dot[1 + i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != extension[i]) return false;
  }
  return true;
}

void ShowNameLine(const char* name) {
  const QuickViewGeometry& g = g_Viewer.geometry;
  char line[sizeof kNameLine];
  std::memcpy(line, kNameLine, sizeof kNameLine);
  FormatNameField(line + kNameAt, name, LowerCase());
  // The row is the window's bottom edge. At width 37 the 16 cells start in column 18 - 7 = 11, as
  // the title does on the top edge.
  PutText(int16_t(g.width / 2 - kNameLineHalf), int16_t(g.top + g.lines + 1), line);
}

void ShowTextDump(int n) {
  const QuickViewGeometry& g = g_Viewer.geometry;
  // Carried from row to row, since a row can take more or fewer bytes than it has cells. Rows left
  // when the bytes run out stay as QuickViewShow blanked them.
  int pos = 0;
  for (int16_t r = 0; r < g.lines && pos < n; ++r) {
    char row[kFullWidth + 1];
    BuildDumpLine(g_Bytes, n, &pos, g.width, g.tab, row);
    PutText(2, int16_t(g.top + 1 + r), row);
  }
}

void ShowEntry(int16_t entry) {
  if (entry < 0 || entry >= g_FileList.count) return;
  char name[sizeof(FileEntry::name) + 1];
  // Copied at its full size and terminated here, so a name that fills the field is handled too.
  std::memcpy(name, EntryAt(entry).name, sizeof(FileEntry::name));
  name[sizeof(FileEntry::name)] = 0;
  QuickViewShow(name);
}

}  // namespace

QuickViewGeometry QuickViewLayout(int16_t treeRow) {
  QuickViewGeometry g;
  const int16_t treeRows = g_Panel.treeHeight;
  g.width = int16_t(kFullWidth - g_Panel.split);
  // The window (text rows and the two edge rows) stays inside the tree pane.
  int16_t lines = Cfg().QVLine;
  if (lines > treeRows - 2) lines = int16_t(treeRows - 2);
  if (lines > kMaxPaneRows) lines = kMaxPaneRows;
  // Comes last so that a very low tree pane still gives one row.
  if (lines < 1) lines = 1;
  g.lines = lines;
  int16_t tab = Cfg().QVTab;
  if (tab < 1) tab = 1;
  if (tab > g.width) tab = g.width;
  g.tab = tab;
  // Keeps the window away from the cursor. With 20 tree rows and 8 lines, a cursor on row 12 puts
  // it on rows 2 to 11, one on row 3 on rows 12 to 21.
  g.top = treeRow >= treeRows / 2 ? 2 : int16_t(treeRows - lines);
  if (g.top < 2) g.top = 2;
  return g;
}

void QuickViewOpen(int16_t treeRow) {
  // Must come before the new window is stored, or the pointer to the old one would be lost and its
  // screen never restored.
  QuickViewClose();
  const QuickViewGeometry g = QuickViewLayout(treeRow);
  Window* w = OpenWindow(1, g.top, int16_t(39 - g_Panel.split), int16_t(g.top + g.lines + 1),
                         Cfg().Colors[Color_QVFrm], 0);
  if (!w) return;
  g_Viewer.window = w;
  g_Viewer.geometry = g;
  SetAttrRect(2, int16_t(g.top + 1), int16_t(1 + g.width), int16_t(g.top + g.lines), Cfg().Colors[Color_QVDat]);
  PutText(int16_t(2 + g.width / 2 - kTitleHalf), g.top, kTitle);
}

int QuickViewShow(const char* path) {
  if (!g_Viewer.window) return 1;
  const QuickViewGeometry& g = g_Viewer.geometry;
  uint16_t handle;
  if (platform::DosOpen(path, 0, &handle) != 0) return 1;
  uint16_t n = 0;
  const int read = platform::DosRead(handle, g_Bytes, uint16_t(g.width * g.lines), &n);
  platform::DosClose(handle);
  // Nothing has been drawn up to here, which is what keeps the earlier contents on a failure.
  if (read != 0) return 1;

  const char* name = LastName(path);
  ShowNameLine(name);
  BlankRect(2, int16_t(g.top + 1), int16_t(1 + g.width), int16_t(g.top + g.lines));
  bool listed = false;
  // IsLhaSfx opens the file again, so it is asked only for an EXE. One without the mark goes to
  // the text dump.
  if (HasExtension(name, "LZH") || (HasExtension(name, "EXE") && IsLhaSfx(path)))
    listed = ShowArchiveListing(path, g.top, g.lines, LowerCase()) == 0;
  if (!listed) ShowTextDump(n);
  return 0;
}

void QuickViewClose() {
  if (!g_Viewer.window) return;
  CloseWindow(g_Viewer.window);
  g_Viewer.window = nullptr;
}

bool QuickViewIsOpen() { return g_Viewer.window != nullptr; }

void InstallQuickViewer() {
  // A window an earlier run left open goes before the frame is drawn anew.
  QuickViewClose();
  g_QuickViewHook = ShowEntry;
}

}  // namespace zol
