#include "viewers/text_dump.h"

#include "screen/textscreen.h"

namespace zol {

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr char kLineEndCell = 0x1F;
constexpr uint8_t kFirstPrintable = 0x20;

}  // namespace

int BuildDumpLine(const uint8_t* bytes, int n, int* pos, int width, int tab, char* out) {
  // A two-cell item must fit an empty row.
  if (width < 2) width = 2;
  if (tab < 1) tab = 1;
  if (tab > width) tab = width;
  int col = 0;
  int& i = *pos;
  while (i < n && col < width) {
    const uint8_t b = bytes[i];
    // Something two cells wide in the last cell goes whole to the next row.
    const bool lastCell = col == width - 1;
    if (b == kCr && i + 1 < n && bytes[i + 1] == kLf) {
      out[col++] = kLineEndCell;
      i += 2;
      break;
    }
    if (b == kTab) {
      // On to the first stop at least two columns to the right, never past the row.
      int stop = col + 1;
      while (stop % tab != tab - 1) ++stop;
      ++stop;
      while (col < stop && col < width) out[col++] = ' ';
      ++i;
      continue;
    }
    if (b < kFirstPrintable) {
      if (lastCell) break;
      out[col++] = '^';
      out[col++] = char(b + 0x40);
      ++i;
      continue;
    }
    if (i + 1 < n && IsKanjiPair(uint16_t(b << 8 | bytes[i + 1]))) {
      if (lastCell) break;
      out[col++] = char(b);
      out[col++] = char(bytes[i + 1]);
      i += 2;
      continue;
    }
    out[col++] = char(b);
    ++i;
  }
  out[col] = 0;
  return col;
}

}  // namespace zol
