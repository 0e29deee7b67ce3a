// The title banner: the product title and its version line, in Shift-JIS.
#pragma once

namespace zol {

const char* TitleBanner();

}  // namespace zol
