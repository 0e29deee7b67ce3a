#include "core/banner.h"

#include "platform/sjis/sjis.h"

namespace zol {

const char* TitleBanner() {
  static const char* banner = platform::Sj("《 Ｚｏｌｉｘ 》 二画面ファイルマネージャ  Version 1.00");
  return banner;
}

}  // namespace zol
