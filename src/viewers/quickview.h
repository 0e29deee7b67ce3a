// The quick viewer: a window over the tree pane that shows the beginning of
// the file under the file cursor (text, or the entries of an LZH archive or
// of a self-extracting program) while the file pane has the focus.
#pragma once
#include <cstdint>

namespace zol {

// Where the window lies for the current layout and settings: QVLine and
// QVTab clamped to what the tree pane can show.
struct QuickViewGeometry {
  int16_t lines;   // text rows
  int16_t width;   // cells of a text row: 37 - split
  int16_t tab;     // TAB stop distance
  int16_t top;     // the window's first row
};
QuickViewGeometry QuickViewLayout(int16_t treeRow);

// Opens the window for the tree cursor on `treeRow` (a window already open
// is closed first): the title, the text area coloured. Without room for the
// window the viewer stays closed and the calls below do nothing.
void QuickViewOpen(int16_t treeRow);
// 0 shown; 1 the file cannot be read (or no window): the window keeps what
// it showed. `path` is a DOS path, the name alone for the current directory.
int QuickViewShow(const char* path);
// The screen under the window comes back.
void QuickViewClose();
bool QuickViewIsOpen();

// Installs the viewer as g_QuickViewHook (panel/panes.h): entry N of the
// file list is shown. Called at the start of a run, before the frame is
// drawn (a window still open from an earlier run is closed).
void InstallQuickViewer();

}  // namespace zol
