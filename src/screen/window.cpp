/*
 * Draws boxes over the text screen and gives back the cells beneath a window when it closes.
 * OpenWindow takes one heap block for the record and the covered cells, and must save those cells
 * before DrawBox overwrites them. CloseWindow works the outer rectangle back out of the interior
 * fields, restores it and frees the block, so the pointer is dead afterwards.
 */
#include "screen/window.h"

#include <cstdlib>
#include <new>

#include "screen/textscreen.h"

namespace zol {

namespace {

// A frame of two-cell characters needs an even outer width.
int16_t EvenRightEdge(int16_t x1, int16_t x2, uint16_t style) {
  if (!(style & kBoxTwoCell)) return x2;
  // Clearing the low bit rounds the width down: x1 = 10, x2 = 20 is 11 cells wide, becomes 10, and
  // the right edge moves in to 19.
  int32_t w = (int32_t(x2) - x1 + 1) & ~1;
  return int16_t(x1 + w - 1);
}

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  PutText(x1, y1, kFrameTopLeft);
  PutText(int16_t(x2 - 1), y1, kFrameTopRight);
  PutText(x1, y2, kFrameBottomLeft);
  PutText(int16_t(x2 - 1), y2, kFrameBottomRight);
  // Corners fill two cells at either end: for columns 10 to 19 the horizontals start at 12, 14 and
  // 16.
  for (int32_t x = x1 + 2; x < x2 - 2; x += 2) {
    PutText(int16_t(x), y1, kFrameHorizontal);
    PutText(int16_t(x), y2, kFrameHorizontal);
  }
  for (int32_t y = y1 + 1; y <= y2 - 1; ++y) {
    PutText(x1, int16_t(y), kFrameVertical);
    PutText(int16_t(x2 - 1), int16_t(y), kFrameVertical);
  }
}

}  // namespace

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t attr, uint16_t style) {
  x2 = EvenRightEdge(x1, x2, style);
  BlankRect(x1, y1, x2, y2);
  SetAttrRect(x1, y1, x2, y2, attr);
  if (style & kBoxRing) SetAttrRect(int16_t(x1 + 1), int16_t(y1 + 1), int16_t(x2 - 1), int16_t(y2 - 1), kAttrNormal);
  if (style & kBoxFramed) DrawFrame(x1, y1, x2, y2);
}

Window* OpenWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t attr, uint16_t style) {
  // Rounded before the size is taken, so the cells saved are the ones DrawBox covers.
  x2 = EvenRightEdge(x1, x2, style);
  int32_t w = int32_t(x2) - x1 + 1;
  int32_t h = int32_t(y2) - y1 + 1;
  if (x1 < 0 || y1 < 0 || w < 0 || h < 0) return nullptr;
  size_t saved = size_t(4) * size_t(w) * size_t(h);
  void* mem = std::malloc(sizeof(Window) + saved);
  if (!mem) return nullptr;
  Window* win = new (mem) Window{int16_t(x1 + 1), int16_t(y1 + 1), int16_t(w - 2), int16_t(h - 2), attr};
  SaveRect(x1, y1, x2, y2, win->SavedCells());
  DrawBox(x1, y1, x2, y2, attr, style);
  return win;
}

void CloseWindow(Window* window) {
  if (!window) return;
  RestoreRect(int16_t(window->left - 1), int16_t(window->top - 1), int16_t(window->left + window->width),
              int16_t(window->top + window->height), window->SavedCells());
  std::free(window);
}

}  // namespace zol
