#include "core/banner.h"

#include "common/configblock.h"
#include "platform/sjis/sjis.h"
#include "screen/textscreen.h"

namespace zol {

const char* TitleBanner() {
  static const char* banner = platform::Sj("《 Ｚｏｌｉｘ 》 二画面ファイルマネージャ  Version 1.00");
  return banner;
}

void DrawTitleBanner() { PutTextAttr(0, 0, TitleBanner(), Cfg().Colors[Color_Title]); }

}  // namespace zol
