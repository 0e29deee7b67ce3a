/*
 * Keeps the list of marked files, which can span several directories. A mark lives in three places
 * that must agree: the flag in the file list entry, a record in the mark list, and a path slot
 * shared by the records of one directory. Marking takes a slot, sets the flag and appends a
 * record; unmarking removes the record and frees slots that no record uses. A directory is
 * recognised by drive, node and path together, taken from the panel's current state, so that state
 * must be right before these functions are called.
 */
#include "panel/marks.h"

#include <cstdio>
#include <cstring>

#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/panelstate.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "panel/view.h"
#include "platform/memory/memory.h"

namespace zol {

MarkRecord* MarkRecords() { return reinterpret_cast<MarkRecord*>(platform::FarPtr(g_Panel.markList)); }
MarkPathRecord* MarkPaths() { return reinterpret_cast<MarkPathRecord*>(platform::FarPtr(g_Panel.markPathTable)); }

int16_t CurrentMarkDrive() { return int16_t(g_Panel.currentPath[0] - 'A'); }
// Depends on the saved tree row, so a caller that has moved the tree cursor must store its row
// first, as MarkAllToggle does.
int16_t CurrentMarkNode() { return int16_t(g_Panel.treeTop + g_SavedTreeRow); }

namespace {

// The current path as a mark-path text: a backslash after it unless it is a root.
void CurrentDirText(char out[kMarkPathTextSize]) {
  // "C:\" has length 3 and stays as it is, while "C:\WORK" becomes "C:\WORK\". MarkedFilePath can
  // then simply append the file name.
  size_t len = strnlen(g_Panel.currentPath, kPathSize - 1);
  std::snprintf(out, kMarkPathTextSize, "%.*s%s", int(len), g_Panel.currentPath, len > 3 ? "\\" : "");
}

struct Here {
  int16_t drive, node;
  char path[kMarkPathTextSize];
};

Here CurrentDir() {
  Here h{CurrentMarkDrive(), CurrentMarkNode(), {}};
  CurrentDirText(h.path);
  return h;
}

bool SlotIs(const MarkPathRecord& slot, const Here& h) {
  return slot.drive == h.drive && slot.node == h.node && std::strcmp(slot.path, h.path) == 0;
}

// The slot number is checked against the table size before it is used as an index.
bool RecordIsHere(const MarkRecord& rec, const Here& h) {
  if (rec.drive != h.drive || rec.node != h.node) return false;
  if (rec.pathSlot < 0 || rec.pathSlot >= Cfg().MarkPathMax) return false;
  return SlotIs(MarkPaths()[rec.pathSlot], h);
}

void NotifyOverflow() { RunDialog(Dialog(kDlgMarkOverflow)); }

// Closes the gap so that records stay contiguous and in marking order: removing record 1 of 4
// moves two records down. Flags, byte total and path slots are left to the caller.
void RemoveRecord(int i) {
  MarkRecord* recs = MarkRecords();
  std::memmove(recs + i, recs + i + 1, sizeof(MarkRecord) * size_t(g_Panel.markCount - i - 1));
  --g_Panel.markCount;
  recs[g_Panel.markCount].drive = -1;
}

// Free every slot that no remaining record uses.
void FreeUnusedSlots() {
  MarkPathRecord* slots = MarkPaths();
  const MarkRecord* recs = MarkRecords();
  for (int s = 0; s < Cfg().MarkPathMax; ++s) {
    if (slots[s].drive < 0) continue;
    bool used = false;
    for (int i = 0; i < g_Panel.markCount && !used; ++i) used = recs[i].pathSlot == s;
    if (!used) slots[s].drive = -1;
  }
}

// The slot holding this directory, else a free one (filled); -1 when full.
int FindOrTakeSlot(const Here& h) {
  // The search goes through the whole table before a free slot is taken, because a slot freed
  // earlier may lie in front of the one that already holds this directory.
  MarkPathRecord* slots = MarkPaths();
  int free = -1;
  for (int s = 0; s < Cfg().MarkPathMax; ++s) {
    if (slots[s].drive >= 0) {
      if (SlotIs(slots[s], h)) return s;
    } else if (free < 0) {
      free = s;
    }
  }
  if (free >= 0) {
    slots[free].drive = h.drive;
    slots[free].node = h.node;
    std::memcpy(slots[free].path, h.path, kMarkPathTextSize);
  }
  return free;
}

int MarkEntry(int16_t entry, const Here& h) {
  // This limit is tested before FindOrTakeSlot, which fills a free slot at once; the other way
  // round, a full mark list would leave a slot taken with no record using it.
  if (g_Panel.markCount >= Cfg().MarkMax) {
    NotifyOverflow();
    return kMarkListFull;
  }
  int slot = FindOrTakeSlot(h);
  if (slot < 0) {
    NotifyOverflow();
    return kMarkPathsFull;
  }
  FileEntry& e = EntryAt(entry);
  e.mark = 1;
  MarkRecord& rec = MarkRecords()[g_Panel.markCount];
  rec.drive = h.drive;
  rec.node = h.node;
  rec.entry = entry;
  rec.pathSlot = int16_t(slot);
  // Clears the whole field first, so that no bytes of an earlier record stay behind the copied
  // name.
  std::memset(rec.name, 0, sizeof rec.name);
  std::memcpy(rec.name, e.name, sizeof e.name);
  ++g_Panel.markCount;
  g_Panel.markedBytes += EntrySize(e);
  return kMarkDone;
}

int UnmarkEntry(int16_t entry, const Here& h) {
  const MarkRecord* recs = MarkRecords();
  int found = -1;
  for (int i = 0; i < g_Panel.markCount && found < 0; ++i)
    if (recs[i].entry == entry && RecordIsHere(recs[i], h)) found = i;
  // Nothing has been changed up to here, so a missing record leaves the flag and the totals alone.
  if (found < 0) return kMarkNoRecord;
  FileEntry& e = EntryAt(entry);
  e.mark = 0;
  RemoveRecord(found);
  g_Panel.markedBytes -= EntrySize(e);
  FreeUnusedSlots();
  return kMarkDone;
}

int TakeFirstMarkOff() {
  if (g_Panel.markCount <= 0) return kMarkNoRecord;
  // A copy, because RemoveRecord overwrites record 0 with the one after it. The flag is cleared
  // and the row redrawn only when the record belongs to the directory now listed.
  const MarkRecord first = MarkRecords()[0];
  if (RecordIsHere(first, CurrentDir()) && first.entry >= 0 && first.entry < g_FileList.count) {
    EntryAt(first.entry).mark = 0;
    const int16_t h = g_Panel.fileHeight < kMaxPaneRows ? g_Panel.fileHeight : int16_t(kMaxPaneRows);
    for (int16_t r = 0; r < h && g_RowTable[r] != kNoEntry; ++r)
      if (g_RowTable[r] == first.entry) DrawCursorRow(kFilePane, r, kBarNormal);
  }
  RemoveRecord(0);
  FreeUnusedSlots();
  return kMarkDone;
}

}  // namespace

int ToggleMark(int16_t entry) {
  // A negative entry stands for no particular file: the oldest mark is taken off, whichever
  // directory it is in.
  if (entry < 0) return TakeFirstMarkOff();
  if (entry >= g_FileList.count) return kMarkNoRecord;
  const Here h = CurrentDir();
  int result = EntryAt(entry).mark ? UnmarkEntry(entry, h) : MarkEntry(entry, h);
  if (result != kMarkDone) return result;
  ShowStatus(kFilePane, kStatusMarked);
  return kMarkDone;
}

void ClearAllMarks() {
  MarkRecord* recs = MarkRecords();
  // A negative drive means an unused record or slot. The flags in the file list are not touched
  // here.
  for (int i = 0; i < g_Panel.markCount; ++i) recs[i].drive = -1;
  g_Panel.markedBytes = 0;
  g_Panel.markCount = 0;
  MarkPathRecord* slots = MarkPaths();
  for (int s = 0; s < Cfg().MarkPathMax; ++s) slots[s].drive = -1;
}

void RestoreMarks(int16_t drive, int16_t node) {
  // Only drive and node come from the caller; the path is the panel's current one, so it must be
  // set and the file list read before this call. Flags are set here but never cleared.
  Here h = CurrentDir();
  h.drive = drive;
  h.node = node;
  const MarkRecord* recs = MarkRecords();
  for (int i = 0; i < g_Panel.markCount; ++i)
    if (RecordIsHere(recs[i], h) && recs[i].entry >= 0 && recs[i].entry < g_FileList.count)
      EntryAt(recs[i].entry).mark = 1;
}

void RenumberMarkNodes(int16_t drive, const int16_t* moved, int16_t count) {
  const auto renumber = [&](int16_t drv, int16_t* node) {
    // moved[] is indexed by the old node number: with moved[5] = 7, node 5 becomes 7. Records and
    // slots must be renumbered together, since RecordIsHere compares the node of both.
    if (drv == drive && *node >= 0 && *node < count) *node = moved[*node];
  };
  MarkRecord* recs = MarkRecords();
  for (int i = 0; i < g_Panel.markCount; ++i) renumber(recs[i].drive, &recs[i].node);
  MarkPathRecord* paths = MarkPaths();
  for (int s = 0; s < Cfg().MarkPathMax; ++s) renumber(paths[s].drive, &paths[s].node);
}

uint8_t MarkAllToggle(int16_t pane, int16_t row) {
  if (pane == kTreePane) g_SavedTreeRow = row;
  bool anyMarked = false;
  for (int16_t i = 0; i < g_FileList.count && !anyMarked; ++i) anyMarked = EntryAt(i).mark != 0;
  if (!anyMarked) {
    int16_t e = FirstInListOrder();
    // The count n ends the walk even if the links formed a loop. A full list stops it too, and the
    // files marked so far stay marked.
    for (int16_t n = 0; n < g_FileList.count && e != kNoEntry; ++n, e = EntryAt(e).next)
      if (ToggleMark(e) != kMarkDone) break;
    return kCodeRedraw;
  }
  const Here h = CurrentDir();
  // The index advances only past records of other directories. Taking off record 1 moves record 2
  // into its place, so the same index is looked at again.
  for (int i = 0; i < g_Panel.markCount;) {
    const MarkRecord rec = MarkRecords()[i];
    if (!RecordIsHere(rec, h)) {
      ++i;
      continue;
    }
    // A record whose entry is not marked in the list (the directory shrank
    // on disk) would be marked again by ToggleMark: take it off directly.
    if (rec.entry >= 0 && rec.entry < g_FileList.count && EntryAt(rec.entry).mark) {
      ToggleMark(rec.entry);
    } else {
      RemoveRecord(i);
      FreeUnusedSlots();
    }
  }
  ShowStatus(kFilePane, kStatusMarked);
  return kCodeRedraw;
}

bool MarkedFilePath(int16_t record, char* out, size_t size) {
  if (record < 0 || record >= g_Panel.markCount) return false;
  const MarkRecord& rec = MarkRecords()[record];
  if (rec.pathSlot < 0 || rec.pathSlot >= Cfg().MarkPathMax) return false;
  const MarkPathRecord& slot = MarkPaths()[rec.pathSlot];
  if (slot.drive < 0) return false;
  int n = std::snprintf(out, size, "%s%s", slot.path, rec.name);
  // snprintf returns the length it needed, without the NUL: a 20-character path needs size 21, and
  // with 20 the result is false and the text in out is cut.
  return n >= 0 && size_t(n) < size;
}

}  // namespace zol
