// Steps the file commands share: the refresh code for the pane, the bell,
// names in lower case for the screen, the tree kept in step after a change,
// the closing message and the progress line on the last row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dialogs/dialog_records.h"

namespace zol {

// kCodeReRead from the tree pane, kCodeReReadReturn from the file pane.
uint8_t RefreshCode(int16_t pane);

void Bell();

// Whether file names are shown in lower case (view bit 5).
bool NamesInLowerCase();

// A Shift-JIS text cut to at most `width` bytes, never through a double-byte
// character (the dialogs' path fields).
void CutToWidth(char* sjis, size_t width);

// After the directory commands changed the DirTree: saved when the drive has
// a tree file, else marked not loaded so that the next view reads it anew.
void KeepTreeInStep();

// "処理が正常に終了しました。…" with RETURN to confirm.
void ShowDoneMessage();

// The answer of a choice dialog: the option index, or -1 when it was left with ESC.
int AskChoice(int dialogNo);

// The last row: the head (" 削除中  :") at column 0 in yellow, then the
// directory being worked on from column 11.
void ShowProgressHead(const char* utf8);
void ShowProgressPath(const char* sjis);
// The last row cleared again (the recording indicator put back).
void EndProgress();

}  // namespace zol
