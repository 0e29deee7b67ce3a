#include "platform/console/console.h"
#include "screen/textscreen.h"

namespace zol {

void ShowCursor(int16_t flag) {
  // Function 09h strings end with "$".
  static const char kShow[] = "\x1b[>5l$";
  static const char kHide[] = "\x1b[>5h$";
  platform::DosPutString(flag ? kShow : kHide);
}

}  // namespace zol
