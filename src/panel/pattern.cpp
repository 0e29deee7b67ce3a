/*
 * Changes g_Panel.filePattern, from the argument or through the dialog, and returns the code that
 * makes the caller read the directory again. Existing marks need the user's consent first, and are
 * cleared only once the new pattern is in place.
 */
#include "panel/pattern.h"

#include <cstring>

#include "core/keycodes.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/marks.h"
#include "panel/panes.h"

namespace zol {

namespace {

// The wildcard dialog edits a copy of the pattern in its own field.
bool AskPattern() {
  DialogSpec* dialog = Dialog(kDlgWildcard);
  InputField* field = dialog->items.input;
  do {
    std::memset(field->text, 0, size_t(field->width) + 1);
    std::strncpy(field->text, g_Panel.filePattern, field->width);
    if (RunDialog(dialog) != kDialogAccepted) return false;
    // An empty answer is stored too, and the loop then asks again with an empty field.
    std::memset(g_Panel.filePattern, 0, kPatternSize);
    std::strncpy(g_Panel.filePattern, field->text, kPatternSize - 2);
  } while (g_Panel.filePattern[0] == 0);
  return true;
}

}  // namespace

uint8_t SetPattern(int16_t pane, const char* pattern) {
  char kept[kPatternSize];
  // AskPattern writes into the live pattern, so cancelling after an empty answer needs this copy
  // to restore it.
  std::memcpy(kept, g_Panel.filePattern, kPatternSize);
  if (g_Panel.markCount > 0) {
    DialogSpec* ask = Dialog(kDlgMarkedClear);
    if (RunDialog(ask) != kDialogAccepted || ask->items.groups[0].currentOption != 0) return 0;
  }
  if (pattern) {
    std::memset(g_Panel.filePattern, 0, kPatternSize);
    std::strncpy(g_Panel.filePattern, pattern, kPatternSize - 2);
  } else if (!AskPattern()) {
    std::memcpy(g_Panel.filePattern, kept, kPatternSize);
    return 0;
  }
  ClearAllMarks();
  return pane == kTreePane ? kCodeReRead : kCodeReReadReturn;
}

}  // namespace zol
