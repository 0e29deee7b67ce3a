// RunDialog: centre the window of a DialogSpec, draw its texts, hand the
// keyboard to the key loop of its kind, close the window again.
#pragma once
#include <cstdint>

#include "dialogs/dialog_records.h"

namespace zol {

// RunDialog results. Every result but kDialogAccepted means "not accepted".
constexpr int16_t kDialogAccepted = 0;
constexpr int16_t kDialogCancelled = -1;
constexpr int16_t kDialogNoWindow = 1;  // nothing shown, no key read

// The rows of the layout the dialogs are centred in (the program's global
// state, set once by start-up). Unbound, the measured screen rows count.
void BindDialogLayout(const int16_t* layoutRows);

// Where a dialog's window goes on a layout of `rows` rows.
struct DialogPlace {
  int16_t left, top, right, bottom;
};
DialogPlace PlaceDialog(const DialogSpec& dialog, int16_t rows);

int16_t RunDialog(DialogSpec* dialog);

}  // namespace zol
