// The title banner: the product title and its version line, in Shift-JIS.
#pragma once

namespace zol {

const char* TitleBanner();

// Draw the title banner on row 0 with Color_Title, the rest of the row blank.
void DrawTitleBanner();

}  // namespace zol
