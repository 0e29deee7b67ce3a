// The view options the panel draws with (LauncherBlock 0Ah) and the status
// texts in the edges of the pane boxes.
#pragma once
#include <cstdint>

namespace zol {

// The view options as the LauncherBlock holds them. The page is mapped for
// the read only when another access to the block has begun since the last
// one (any change to them is made in an access of its own).
uint16_t ViewOptions();

// ShowStatus parts.
constexpr uint16_t kStatusPath = 1;    // the path line, always with the free space
constexpr uint16_t kStatusExist = 2;   // "Exist" total
constexpr uint16_t kStatusMarked = 4;  // "Marked" total
constexpr uint16_t kStatusFree = 8;    // free space of the current drive
constexpr uint16_t kStatusAll = 15;

// With no bits in `parts`: clear the pane's interior, then (pane 1 only) draw every part.
void ShowStatus(int16_t pane, uint16_t parts);

// Free bytes of the current drive as the status line shows them; 0 when the
// drive cannot tell.
uint64_t CurrentDriveFreeBytes();

// The text of the path line: the current path, with view bit 2 the pattern
// after a backslash; in lower case. `out` holds kPathLineSize bytes
// (panel/pathline.h).
void PathLineText(char* out);

}  // namespace zol
