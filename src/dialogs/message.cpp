// A message dialog with the caller's text, built as the catalogue's messages are.
#include <cstring>

#include "dialogs/catalogue.h"
#include "dialogs/catalogue_build.h"
#include "dialogs/dialog_engine.h"

namespace zol {

int16_t ShowMessage(const char* sjis) {
  constexpr uint8_t kWidth = 70;
  const size_t len = strnlen(sjis, kWidth - 4);
  DialogText text{uint8_t((kWidth - len) / 2), 1, sjis};
  DialogSpec dialog = catalogue::MakeDialog(kDialogChoice, true, kWidth, 5, &text, 1,
                                            catalogue::Groups(catalogue::AcknowledgeGroup()), 1);
  return RunDialog(&dialog);
}

}  // namespace zol
