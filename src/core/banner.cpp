#include "core/banner.h"

#include "common/configblock.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"

namespace zol {

const char* TitleBanner() {
  static const char* banner = platform::Sj("《 Ｚｏｌｉｘ 》 二画面ファイルマネージャ  Version 1.00");
  return banner;
}

void DrawTitleBanner() {
  // The banner is shorter than the row: the destination header of a pending
  // copy (80 columns, blinking) must not survive past its end.
  ClearRect(0, 0, 79, 0);
  PutTextAttr(0, 0, TitleBanner(), Cfg().Colors[Color_Title]);
}

}  // namespace zol
