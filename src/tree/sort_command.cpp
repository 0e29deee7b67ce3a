/*
 * Runs the sort dialog and relinks the file list by the chosen keys, calling SortByKeys directly.
 * On request the keys are also kept in the configuration, or the new order is written to disk.
 */
#include "tree/sort_command.h"

#include "common/configblock.h"
#include "core/keycodes.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/filelist.h"
#include "tree/sort.h"

namespace zol {

namespace {

constexpr int kKeyFields = 4;
constexpr int kKindField = 4;   // O: temporary, A: permanent
constexpr int kWriteField = 5;  // N: no, W: write
constexpr uint8_t kKinds = 5;
constexpr uint8_t kPermanent = 1;
constexpr uint8_t kWrite = 1;

// The key fields keep what was last chosen for the rest of the run; the
// current keys preset them only the first time.
bool g_FieldsChosen = false;

}  // namespace

// Index 0 is none, 1 to 5 ascending, 6 to 10 descending: key 83h gives 3 + 5 = 8, and
// SortKeyOfIndex(8) gives 83h back.
uint8_t SortFieldIndex(uint8_t key) {
  const uint8_t kind = key & 0x7F;
  if (kind == kSortNone || kind > kKinds) return 0;
  return uint8_t(kind + ((key & kSortDescending) ? kKinds : 0));
}

uint8_t SortKeyOfIndex(uint8_t index) {
  if (index == 0 || index > 2 * kKinds) return kSortNone;
  return uint8_t((index - 1) % kKinds + 1) | ((index - 1) / kKinds ? kSortDescending : 0);
}

uint8_t SortCommand(int16_t) {
  DialogSpec* d = Dialog(kDlgSort);
  ValueField* f = d->items.fields;
  for (int i = 0; i < kKeyFields; ++i)
    f[i].initialValue = g_FieldsChosen ? f[i].currentValue : SortFieldIndex(Cfg().SortKey[i]);
  f[kKindField].initialValue = 0;
  f[kWriteField].initialValue = 0;
  if (RunDialog(d) != kDialogAccepted) return kCodeWait;
  g_FieldsChosen = true;
  uint8_t keys[kKeyFields];
  int count = 0;
  for (int i = 0; i < kKeyFields; ++i)
    if (const uint8_t k = SortKeyOfIndex(f[i].currentValue); k != kSortNone) keys[count++] = k;
  // The key fields are remembered by now, but with fewer than two entries the configuration stays
  // as it was.
  if (g_FileList.count < 2) return kCodeWait;
  if (f[kKindField].currentValue == kPermanent) {
    // Places left over are set to none, so no older key survives behind the new ones.
    for (int i = 0; i < kKeyFields; ++i) Cfg().SortKey[i] = i < count ? keys[i] : kSortNone;
  }
  // Without keys the array order returns, and the write field is not looked at.
  if (count == 0) {
    g_FileList.listHead = LinkInArrayOrder();
    return kCodeRedraw;
  }
  g_FileList.listHead = SortByKeys(count, keys);
  if (f[kWriteField].currentValue == kWrite) WriteOrderToDisk(g_FileList.listHead);
  return kCodeRedraw;
}

}  // namespace zol
