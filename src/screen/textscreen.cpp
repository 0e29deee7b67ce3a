#include "screen/textscreen.h"

#include <cstring>

#include "platform/memory/memory.h"
#include "platform/vram/vram.h"

namespace zol {

ScreenGeometry g_Screen;

namespace {

constexpr uint32_t kAttrPlaneDistance = 0x2000;  // bytes from the code plane to the attribute plane

uint8_t* CodeBytes() { return platform::FarPtr(g_Screen.display); }
uint8_t* AttrBytes() { return CodeBytes() + kAttrPlaneDistance; }

// Byte offset of cell (x, y) in a plane, or -1 when it lies outside the plane.
int32_t CellOffset(int32_t x, int32_t y) {
  int32_t off = y * g_Screen.rowPitch + x * 2;
  return (off < 0 || off >= g_Screen.planeSize) ? -1 : off;
}

// Cells of a span of w that fit between `off` and the end of the plane.
int32_t CellsInPlane(int32_t off, int32_t w) {
  int32_t room = (g_Screen.planeSize - off) / 2;
  return w < room ? w : room;
}

void FillWords(uint8_t* plane, int32_t off, int32_t n, uint16_t word) {
  uint16_t* p = reinterpret_cast<uint16_t*>(plane + off);
  for (int32_t i = 0; i < n; ++i) p[i] = word;
}

// Calls f(offset, cells) for each row of the rectangle whose first cell lies
// inside the plane, top to bottom.
template <typename F>
void ForEachRow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, F f) {
  int32_t w = int32_t(x2) - x1 + 1;
  if (w <= 0) return;
  for (int32_t y = y1; y <= y2; ++y) {
    int32_t off = CellOffset(x1, y);
    if (off >= 0) f(off, CellsInPlane(off, w));
  }
}

// The first and last rows of the rectangle that lie inside the plane; false when none.
bool PresentRows(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t* lo, int32_t* hi) {
  if (x2 < x1) return false;
  *lo = -1;
  for (int32_t y = y1; y <= y2; ++y) {
    if (CellOffset(x1, y) < 0) continue;
    if (*lo < 0) *lo = y;
    *hi = y;
  }
  return *lo >= 0;
}

void CopyRow(int32_t from, int32_t to, int32_t n) {
  std::memmove(CodeBytes() + to, CodeBytes() + from, size_t(n) * 2);
  std::memmove(AttrBytes() + to, AttrBytes() + from, size_t(n) * 2);
}

void ClearSpan(int32_t off, int32_t n) {
  FillWords(CodeBytes(), off, n, kCellSpace);
  FillWords(AttrBytes(), off, n, kAttrNormal);
}

// Writes the string from cell offset `start`; returns the cells written.
int32_t WriteText(int32_t start, const uint8_t* s) {
  uint16_t* code = reinterpret_cast<uint16_t*>(CodeBytes());
  int32_t cell = start / 2;
  const int32_t end = g_Screen.planeSize / 2;
  while (*s && cell < end) {
    uint8_t b1 = s[0], b2 = s[1];
    if (IsKanjiPair(uint16_t(b1 << 8 | b2))) {
      // A character is never cut in half at the end of the plane.
      if (cell + 1 >= end) break;
      uint16_t jis = SjisToJis(uint16_t(b1 << 8 | b2));
      code[cell] = KanjiLeftCell(jis);
      code[cell + 1] = KanjiRightCell(jis);
      cell += 2;
      s += 2;
    } else {
      code[cell++] = b1;
      s += 1;
    }
  }
  return cell - start / 2;
}

}  // namespace

void MeasureScreen(int16_t* columns, int16_t* rows) {
  int16_t r = int16_t(*platform::FarPtr(platform::kConsoleLastRowFar) + 1);
  if (*platform::FarPtr(platform::kConsoleFkeyLineFar) != 0) ++r;
  if (r > platform::kTextMaxRows) r = platform::kTextMaxRows;  // the planes hold no more
  g_Screen.columns = 80;
  g_Screen.rowPitch = 160;
  g_Screen.rows = r;
  g_Screen.planeSize = uint16_t(r * 160);
  if (columns) *columns = 80;
  if (rows) *rows = r;
}

void ClearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  ForEachRow(x1, y1, x2, y2, [](int32_t off, int32_t n) { ClearSpan(off, n); });
}

void BlankRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  ForEachRow(x1, y1, x2, y2, [](int32_t off, int32_t n) { FillWords(CodeBytes(), off, n, kCellSpace); });
}

void SetAttrRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t attr) {
  ForEachRow(x1, y1, x2, y2, [attr](int32_t off, int32_t n) { FillWords(AttrBytes(), off, n, attr); });
}

void PutText(int16_t x, int16_t y, const char* sjis) {
  int32_t off = CellOffset(x, y);
  if (off >= 0 && sjis) WriteText(off, reinterpret_cast<const uint8_t*>(sjis));
}

void PutTextAttr(int16_t x, int16_t y, const char* sjis, uint16_t attr) {
  int32_t off = CellOffset(x, y);
  if (off < 0 || !sjis) return;
  int32_t n = WriteText(off, reinterpret_cast<const uint8_t*>(sjis));
  FillWords(AttrBytes(), off, n, attr);
}

void ScrollRectUp(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int32_t lo, hi;
  if (!PresentRows(x1, y1, x2, y2, &lo, &hi)) return;
  int32_t w = int32_t(x2) - x1 + 1;
  for (int32_t r = lo; r < hi; ++r) {
    int32_t to = CellOffset(x1, r), from = CellOffset(x1, r + 1);
    CopyRow(from, to, CellsInPlane(from, w));
  }
  int32_t last = CellOffset(x1, hi);
  ClearSpan(last, CellsInPlane(last, w));
}

void ScrollRectDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int32_t lo, hi;
  if (!PresentRows(x1, y1, x2, y2, &lo, &hi)) return;
  int32_t w = int32_t(x2) - x1 + 1;
  for (int32_t r = hi; r > lo; --r) {
    int32_t to = CellOffset(x1, r), from = CellOffset(x1, r - 1);
    CopyRow(from, to, CellsInPlane(to, w));
  }
  int32_t first = CellOffset(x1, lo);
  ClearSpan(first, CellsInPlane(first, w));
}

uint32_t SaveRectBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int32_t lo, hi;
  if (!PresentRows(x1, y1, x2, y2, &lo, &hi)) return 0;
  return uint32_t(hi - lo + 1) * uint32_t(int32_t(x2) - x1 + 1) * 4;
}

void SaveRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
  int32_t w = int32_t(x2) - x1 + 1;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  ForEachRow(x1, y1, x2, y2, [&](int32_t off, int32_t n) {
    // Cells past the end of the plane (only for a rectangle wider than the
    // screen) keep their room in the layout as blank cells.
    for (int32_t i = n; i < w; ++i) {
      std::memcpy(out + 2 * i, &kCellSpace, 2);
      std::memcpy(out + 2 * (w + i), &kAttrNormal, 2);
    }
    std::memcpy(out, CodeBytes() + off, size_t(n) * 2);
    std::memcpy(out + 2 * w, AttrBytes() + off, size_t(n) * 2);
    out += 4 * w;
  });
}

void RestoreRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const void* buffer) {
  int32_t w = int32_t(x2) - x1 + 1;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  ForEachRow(x1, y1, x2, y2, [&](int32_t off, int32_t n) {
    std::memcpy(CodeBytes() + off, in, size_t(n) * 2);
    std::memcpy(AttrBytes() + off, in + 2 * w, size_t(n) * 2);
    in += 4 * w;
  });
}

int IsKanjiPair(uint16_t pair) {
  uint8_t lead = uint8_t(pair >> 8), trail = uint8_t(pair);
  bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEB);
  bool trailOk = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
  return leadOk && trailOk ? 1 : 0;
}

uint16_t SjisToJis(uint16_t sjis) {
  int s1 = sjis >> 8, s2 = sjis & 0xFF;
  if (s1 >= 0xE0) s1 -= 0x40;
  if (s2 >= 0x80) s2 -= 1;
  int j1 = (s1 - 0x81) * 2 + 0x21;
  int j2 = s2 - 0x1F;
  if (j2 >= 0x7F) {
    j1 += 1;
    j2 -= 0x5E;
  }
  return uint16_t(((j1 & 0xFF) << 8) | (j2 & 0xFF));
}

}  // namespace zol
