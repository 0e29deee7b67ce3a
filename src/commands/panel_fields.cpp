/*
 * Copies the panel's state into the LauncherBlock, reading the macro cursor through a pointer
 * bound beforehand.
 */
#include "commands/panel_fields.h"

#include <cstring>

#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "panel/panes.h"

namespace zol {

namespace {
// Not owned: the variable must outlive every later read.
const int16_t* g_MacroCursor = nullptr;
}  // namespace

void BindMacroCursor(const int16_t* cursor) { g_MacroCursor = cursor; }
int16_t BoundMacroCursor() { return g_MacroCursor ? *g_MacroCursor : 0; }

void WritePanelFields(LauncherBlock* lb, int16_t pane, int16_t row) {
  const bool files = pane == kFilePane;
  const int16_t shownRow = files ? row : 0;
  // From the tree pane this looks up row 0; a row outside the table counts as entry 0, as does a
  // negative entry below.
  const int16_t entry = shownRow >= 0 && shownRow < kMaxPaneRows ? g_RowTable[shownRow] : 0;
  lb->activePane = files ? 1 : 0;
  lb->fileCursorRow = files ? row : 0;
  lb->fileCursorEntry = entry < 0 ? 0 : entry;
  lb->macroCursor = BoundMacroCursor();
  std::memcpy(lb->filePattern, g_Panel.filePattern, kPatternSize);
  std::memcpy(lb->sortKeys, Cfg().SortKey, 4);
}

}  // namespace zol
