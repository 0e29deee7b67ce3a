// The list panes on the screen: where each one lies, which entry each row of
// the file pane shows, and the cursor bar.
#pragma once
#include <cstdint>

namespace zol {

constexpr int16_t kTreePane = 0;
constexpr int16_t kFilePane = 1;
constexpr int16_t kSearchPane = 2;

// Cursor bar states.
constexpr int16_t kBarNormal = 0;
constexpr int16_t kBarActive = 1;
constexpr int16_t kBarInactive = 2;

// Screen rows of the layout are at most 50 (and one more without view bit 1),
// so a pane never has more rows than this.
constexpr int kMaxPaneRows = 64;

struct PaneRect {
  int16_t x1, x2;    // first and last column, the split applied
  int16_t y1;        // first screen row
  int16_t height;    // rows
};

// The search list's place, set by the file search before it moves its cursor.
struct SearchListPane {
  int16_t firstColumn = 7;
  int16_t firstRow = 3;
  int16_t width = 72;
  int16_t height = 22;
  int16_t top = 0;     // index of the item on the first row
  int16_t count = 0;   // items in the list
  void (*drawRow)(int16_t row, int16_t item) = nullptr;  // draws item on row
};
extern SearchListPane g_SearchList;

// Pane 0 covers columns 1 .. 39 - split, pane 1 41 - split .. 78, both from
// row 2 with the pane heights of the panel; pane 2 is g_SearchList.
PaneRect PaneRectOf(int16_t pane);

// Row r of the file pane shows entry g_RowTable[r]; -1 after the last filled row.
extern int16_t g_RowTable[kMaxPaneRows];

// The tree pane's cursor row while the file pane has the focus (and, for the
// marks, the row of the current directory's node: tree top + this row).
extern int16_t g_SavedTreeRow;

// The quick viewer shows the file under the file cursor after every move
// while view bit 3 is on; it installs itself here (null: no viewer).
extern void (*g_QuickViewHook)(int16_t entry);

// Draw both pane boxes for the current split and screen rows.
void DrawPaneBoxes();
// The frame of a run before anything is read: the cursor hidden, the
// function-key line off, the layout cleared, the banner and both boxes.
void DrawEmptyFrame();

// The colour of a file row that is neither the cursor nor marked.
uint16_t FileRowColour(uint8_t attribute);

// Recolour one row of a pane for its state; the characters stay.
void DrawCursorRow(int16_t pane, int16_t row, int16_t state);

}  // namespace zol
