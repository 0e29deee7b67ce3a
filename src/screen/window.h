// Boxes over the panels. A Window saves the cells it covers when it opens and
// puts them back when it closes; windows close in the reverse order of opening.
#pragma once
#include <cstdint>

namespace zol {

// Box style flags.
constexpr uint16_t kBoxTwoCell = 0x0001;  // frame of two-cell characters; outer width made even
constexpr uint16_t kBoxFramed = 0x0002;   // draw the frame (always with kBoxTwoCell)
constexpr uint16_t kBoxRing = 0x0004;     // interior back to E1h: a one-cell coloured ring
constexpr uint16_t kBoxFrameStyle = kBoxTwoCell | kBoxFramed;

struct Window {
  int16_t left;    // first interior column: outer left + 1
  int16_t top;     // first interior row: outer top + 1
  int16_t width;   // interior width: outer width - 2
  int16_t height;  // interior height: outer height - 2
  uint16_t attribute;
  // The covered rectangle in the SaveRect layout (4 bytes per cell) follows the record.
  uint8_t* SavedCells() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// The NEC line-drawing characters of the frame (Shift-JIS).
inline constexpr const char* kFrameTopLeft = "\x86\xAE";
inline constexpr const char* kFrameTopRight = "\x86\xB2";
inline constexpr const char* kFrameBottomLeft = "\x86\xB6";
inline constexpr const char* kFrameBottomRight = "\x86\xBA";
inline constexpr const char* kFrameHorizontal = "\x86\xA2";
inline constexpr const char* kFrameVertical = "\x86\xA4";

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t attr, uint16_t style);
// Null, with nothing drawn or saved, for a negative corner or size or when
// the heap is exhausted.
Window* OpenWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t attr, uint16_t style);
void CloseWindow(Window* window);

}  // namespace zol
