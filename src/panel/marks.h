// Marks: the marked files of every directory, kept for the whole run of
// ZOLMAIN in the MarkList, with one mark-path record per directory that has
// marks. A directory is known by its drive, its DirTree node and its path;
// the path is compared too, so that a directory deeper than the tree reaches,
// or a node renumbered by a rescan, never takes another directory's marks.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zol {

struct MarkRecord {
  int16_t drive;     // 0 = A; -1 in a cleared record
  int16_t node;      // DirTree node of the directory, -1 for a drive root
  int16_t entry;     // the file's entry number in that directory's file list
  int16_t pathSlot;  // mark-path record with the directory's path
  char name[14];
};
static_assert(sizeof(MarkRecord) == 22);
static_assert(offsetof(MarkRecord, name) == 8);

constexpr int kMarkPathTextSize = 66;
struct MarkPathRecord {
  int16_t drive;  // -1: free
  int16_t node;
  char path[kMarkPathTextSize];  // "A:\DOC\" (a root as "A:\")
};
static_assert(sizeof(MarkPathRecord) == 70);
static_assert(offsetof(MarkPathRecord, path) == 4);

// The arrays StartUp allocated (g_Panel.markList, g_Panel.markPathTable).
MarkRecord* MarkRecords();
MarkPathRecord* MarkPaths();

// ToggleMark results.
constexpr int kMarkDone = 0;
constexpr int kMarkListFull = 1;
constexpr int kMarkPathsFull = 2;
constexpr int kMarkNoRecord = -1;

// The current directory's drive (letter of the current path - "A") and node
// (tree top + saved tree row).
int16_t CurrentMarkDrive();
int16_t CurrentMarkNode();

// entry >= 0: mark or unmark that entry of the file list (the Marked total is
// redrawn; the caller redraws the row). entry -1: take the first mark off
// (marked bytes stay; the commands subtract the sizes themselves).
int ToggleMark(int16_t entry);
void ClearAllMarks();
// Sets the mark flags of the file list from the records of that directory.
void RestoreMarks(int16_t drive, int16_t node);
// The tree of `drive` was renumbered: old node n is now moved[n] (for n
// below count; -2 for a node that went). The marks follow their directories.
void RenumberMarkNodes(int16_t drive, const int16_t* moved, int16_t count);
// HOME/CLR: mark every file of the directory when none is marked, else
// unmark the directory's files. Returns FDh.
uint8_t MarkAllToggle(int16_t pane, int16_t row);

// The directory path of a record's slot followed by its name: the full path
// of a marked file (at most 66 + 12 bytes). False for a bad slot.
bool MarkedFilePath(int16_t record, char* out, size_t size);

}  // namespace zol
