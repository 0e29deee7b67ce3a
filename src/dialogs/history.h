// The input histories on the EMS page "_ZOLHIS_". The page is mapped at
// physical page 3 only while one of these operations runs. Without EMS, or
// for a field whose history size is 0, they do nothing and report 1.
#pragma once
#include <cstdint>

#include "dialogs/dialog_records.h"

namespace zol {

struct EmsState;

// The EMS state whose history handle and window the operations use (the
// program's global state, set once by start-up); null: no history.
void BindHistoryPage(const EmsState* ems);

// The search key of SHIFT+UP/DOWN, one for all fields; empty at every start.
struct HistoryKeyState {
  uint16_t length;  // 0-10
  uint8_t bytes[10];
};
extern HistoryKeyState g_HistoryKey;

// 1: no history (the count becomes 0); 0: field->historyCount recounted.
int HistoryCount(InputField* field);
// Entry n (0 = oldest) into `text`, cut to the field's width; 1: no
// history; 2: n is not below the history count; 0: copied.
int HistoryGet(InputField* field, char* text, int n);
// 1: no history; -1: empty, or the same as the newest entry, not stored;
// 0: stored as the newest entry (the oldest make room).
int HistoryAdd(InputField* field, const char* text);
// From entry *entry, one step in `direction` (-1 older, +1 newer) and on,
// the nearest entry that begins with the search key. 1: no history; 2: the
// step leaves the list or direction is not -1/+1; 3: empty text and no
// key; 0: searched (text and *entry change only when an entry was found).
int HistorySearch(InputField* field, char* text, int16_t* entry, int direction);

}  // namespace zol
