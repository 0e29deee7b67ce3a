/*
 * Matches hot keys and steps wrapping indexes.
 */
#include "dialogs/item_keys.h"

#include "dialogs/dialog_records.h"

namespace zol {

bool HotKeyMatches(uint8_t hotKey, uint8_t flags, uint8_t key, uint16_t shift) {
  if (hotKey == kNoKey || hotKey != key) return false;
  if (!(flags & kHotShiftRule)) return true;
  return (flags & kHotShiftHeld) == (shift & 1);
}

int WrapStep(int index, int count, int delta) {
  if (count <= 0) return 0;
  // Adding count avoids a negative remainder: with three entries, 0 - 1 + 3 gives 2.
  return (index + delta + count) % count;
}

}  // namespace zol
